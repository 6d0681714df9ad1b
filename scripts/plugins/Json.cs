// The JSON reader and writer of the game's scripts: objects parse to
// Hashtable, arrays to ArrayList, strings to string, numbers to double,
// true and false to bool and null to null. A text that does not parse,
// nests deeper than 64 levels or is longer than 1 MiB gives null. Numbers
// are read and written in the invariant culture; every .NET number type is
// written as a number, any dictionary as an object, any other sequence as
// an array.
using System;
using System.Collections;
using System.Globalization;
using System.Text;

public static class Json
{
    const int kMaxDepth = 64;
    const int kMaxLength = 1 << 20;

    sealed class ParseFailure : Exception {}

    public static object Parse(string text)
    {
        if (text == null || text.Length > kMaxLength)
            return null;
        int at = 0;
        try
        {
            object value = ReadValue(text, ref at, 0);
            SkipSpace(text, ref at);
            return at == text.Length ? value : null;
        }
        catch (ParseFailure)
        {
            return null;
        }
    }

    static void SkipSpace(string s, ref int at)
    {
        while (at < s.Length && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
            ++at;
    }

    static void Expect(string s, ref int at, string word)
    {
        if (string.CompareOrdinal(s, at, word, 0, word.Length) != 0)
            throw new ParseFailure();
        at += word.Length;
    }

    static object ReadValue(string s, ref int at, int depth)
    {
        if (depth >= kMaxDepth)
            throw new ParseFailure();
        SkipSpace(s, ref at);
        if (at >= s.Length)
            throw new ParseFailure();
        char c = s[at];
        switch (c)
        {
            case '[':
            {
                ++at;
                ArrayList list = new ArrayList();
                SkipSpace(s, ref at);
                if (at < s.Length && s[at] == ']') { ++at; return list; }
                for (;;)
                {
                    list.Add(ReadValue(s, ref at, depth + 1));
                    SkipSpace(s, ref at);
                    if (at >= s.Length) throw new ParseFailure();
                    if (s[at] == ',') { ++at; continue; }
                    if (s[at] == ']') { ++at; return list; }
                    throw new ParseFailure();
                }
            }
            case '{':
            {
                ++at;
                Hashtable table = new Hashtable();
                SkipSpace(s, ref at);
                if (at < s.Length && s[at] == '}') { ++at; return table; }
                for (;;)
                {
                    SkipSpace(s, ref at);
                    if (at >= s.Length || s[at] != '"') throw new ParseFailure();
                    string key = ReadString(s, ref at);
                    SkipSpace(s, ref at);
                    if (at >= s.Length || s[at] != ':') throw new ParseFailure();
                    ++at;
                    table[key] = ReadValue(s, ref at, depth + 1);
                    SkipSpace(s, ref at);
                    if (at >= s.Length) throw new ParseFailure();
                    if (s[at] == ',') { ++at; continue; }
                    if (s[at] == '}') { ++at; return table; }
                    throw new ParseFailure();
                }
            }
            case '"': return ReadString(s, ref at);
            case 't': Expect(s, ref at, "true"); return true;
            case 'f': Expect(s, ref at, "false"); return false;
            case 'n': Expect(s, ref at, "null"); return null;
            default: return ReadNumber(s, ref at);
        }
    }

    static string ReadString(string s, ref int at)
    {
        ++at;
        StringBuilder text = new StringBuilder();
        while (at < s.Length)
        {
            char c = s[at++];
            if (c == '"')
                return text.ToString();
            if (c < ' ')
                throw new ParseFailure();
            if (c != '\\')
            {
                text.Append(c);
                continue;
            }
            if (at >= s.Length) break;
            char e = s[at++];
            switch (e)
            {
                case '"': text.Append('"'); break;
                case '\\': text.Append('\\'); break;
                case '/': text.Append('/'); break;
                case 'b': text.Append('\b'); break;
                case 'f': text.Append('\f'); break;
                case 'n': text.Append('\n'); break;
                case 'r': text.Append('\r'); break;
                case 't': text.Append('\t'); break;
                case 'u':
                {
                    int code;
                    if (at + 4 > s.Length ||
                        !int.TryParse(s.Substring(at, 4), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out code))
                        throw new ParseFailure();
                    text.Append((char)code);
                    at += 4;
                    break;
                }
                default: throw new ParseFailure();
            }
        }
        throw new ParseFailure();
    }

    static bool IsDigit(string s, int at) { return at < s.Length && s[at] >= '0' && s[at] <= '9'; }

    // The number grammar of JSON: an optional minus, an integer part without
    // leading zeros, an optional fraction and an optional exponent.
    static object ReadNumber(string s, ref int at)
    {
        int start = at;
        if (at < s.Length && s[at] == '-')
            ++at;
        if (!IsDigit(s, at))
            throw new ParseFailure();
        if (s[at] == '0')
            ++at;
        else
            while (IsDigit(s, at))
                ++at;
        if (at < s.Length && s[at] == '.')
        {
            ++at;
            if (!IsDigit(s, at))
                throw new ParseFailure();
            while (IsDigit(s, at))
                ++at;
        }
        if (at < s.Length && (s[at] == 'e' || s[at] == 'E'))
        {
            ++at;
            if (at < s.Length && (s[at] == '+' || s[at] == '-'))
                ++at;
            if (!IsDigit(s, at))
                throw new ParseFailure();
            while (IsDigit(s, at))
                ++at;
        }
        double value;
        if (!double.TryParse(s.Substring(start, at - start), NumberStyles.Float, CultureInfo.InvariantCulture, out value))
            throw new ParseFailure();
        return value;
    }

    public static string Serialize(object value)
    {
        StringBuilder text = new StringBuilder();
        Write(text, value, 0);
        return text.ToString();
    }

    static void Write(StringBuilder text, object value, int depth)
    {
        if (depth > kMaxDepth)
        {
            text.Append("null");
            return;
        }
        if (value == null) { text.Append("null"); return; }
        string s = value as string;
        if (s != null) { WriteString(text, s); return; }
        if (value is bool) { text.Append((bool)value ? "true" : "false"); return; }
        if (value is int || value is uint || value is long || value is ulong || value is short || value is ushort ||
            value is byte || value is sbyte || value is decimal)
        {
            text.Append(((IFormattable)value).ToString(null, CultureInfo.InvariantCulture));
            return;
        }
        if (value is double || value is float)
        {
            double d = Convert.ToDouble(value, CultureInfo.InvariantCulture);
            text.Append(double.IsNaN(d) || double.IsInfinity(d) ? "null" : d.ToString("R", CultureInfo.InvariantCulture));
            return;
        }
        IDictionary table = value as IDictionary;
        if (table != null)
        {
            text.Append('{');
            bool first = true;
            foreach (DictionaryEntry entry in table)
            {
                if (!first) text.Append(',');
                first = false;
                WriteString(text, entry.Key.ToString());
                text.Append(':');
                Write(text, entry.Value, depth + 1);
            }
            text.Append('}');
            return;
        }
        IEnumerable list = value as IEnumerable;
        if (list != null)
        {
            text.Append('[');
            bool first = true;
            foreach (object item in list)
            {
                if (!first) text.Append(',');
                first = false;
                Write(text, item, depth + 1);
            }
            text.Append(']');
            return;
        }
        WriteString(text, Convert.ToString(value, CultureInfo.InvariantCulture));
    }

    static void WriteString(StringBuilder text, string s)
    {
        text.Append('"');
        foreach (char c in s)
        {
            switch (c)
            {
                case '"': text.Append("\\\""); break;
                case '\\': text.Append("\\\\"); break;
                case '\n': text.Append("\\n"); break;
                case '\r': text.Append("\\r"); break;
                case '\t': text.Append("\\t"); break;
                default:
                    if (c < ' ')
                        text.Append("\\u").Append(((int)c).ToString("x4", CultureInfo.InvariantCulture));
                    else
                        text.Append(c);
                    break;
            }
        }
        text.Append('"');
    }
}
