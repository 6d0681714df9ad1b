// A small, flat XML reader for the feed documents: it finds tags by their
// angle brackets and builds a tree of element records, without a schema,
// namespaces or entity expansion.
//
// Parse returns the root (kind 1) whose children are the document's
// top-level nodes, or null when the text does not parse. Kinds:
//   1 the root, 2 a declaration or processing instruction ("<?...?>",
//   "<!DOCTYPE ...>"), 3 an opening tag, 4 a closing tag, 5 a self-closing
//   tag, 6 a comment ("<!-- ... -->"), 7 a text node.
// A record's text is the tag text between the brackets, trimmed; an opening
// tag's children are the nodes up to its closing tag, which is consumed and
// not kept. When an opening tag is followed directly by its closing tag, the
// trimmed text between them, when not empty, is the element's one child (a
// text node); text elsewhere (between sibling tags) is not kept.
//
// The text does not parse when a tag has no closing bracket or no text, a
// closing tag does not name the innermost open element, an element is left
// open at the end, the text is longer than 1 MiB, or elements nest deeper
// than 64 levels. The reader never throws on any input.
using System;
using System.Collections.Generic;

public class FlatXmlParser
{
    public const int MaxLength = 1 << 20;
    public const int MaxDepth = 64;

    public const int KindRoot = 1;
    public const int KindDeclaration = 2;
    public const int KindOpen = 3;
    public const int KindClose = 4;
    public const int KindSelfClosing = 5;
    public const int KindComment = 6;
    public const int KindText = 7;

    public class Element
    {
        public int kind;
        public string text;
        public List<Element> children = new List<Element>();

        public Element(int kind, string text)
        {
            this.kind = kind;
            this.text = text;
        }

        // The element name of an opening or self-closing tag: the tag text up
        // to its first line feed or space.
        public string Name
        {
            get
            {
                if (text == null)
                    return "";
                int end = text.IndexOfAny(kNameEnds);
                return end < 0 ? text : text.Substring(0, end);
            }
        }
    }

    static readonly char[] kNameEnds = { '\n', ' ' };

    readonly string document;

    public FlatXmlParser(string text) { document = text; }

    public Element Parse()
    {
        if (document == null || document.Length > MaxLength)
            return null;
        Element root = new Element(KindRoot, "");
        List<Element> open = new List<Element>();
        open.Add(root);
        int at = 0;
        // The end of the last tag that opened an element with nothing after
        // it yet: the start of its possible text child.
        int textStart = -1;
        while (true)
        {
            int lt = document.IndexOf('<', at);
            if (lt < 0)
                break;
            int gt;
            int kind;
            string tag;
            if (string.CompareOrdinal(document, lt + 1, "!--", 0, 3) == 0)
            {
                // A comment may hold '>' of its own: it ends at "-->".
                int end = document.IndexOf("-->", lt + 4, StringComparison.Ordinal);
                if (end < 0)
                    return null;
                gt = end + 2;
                kind = KindComment;
                tag = document.Substring(lt + 1, gt - lt - 1).Trim();
            }
            else
            {
                gt = document.IndexOf('>', lt + 1);
                if (gt < 0)
                    return null;
                tag = document.Substring(lt + 1, gt - lt - 1).Trim();
                if (tag.Length == 0)
                    return null;
                if (tag[0] == '?' || tag[0] == '!')
                    kind = KindDeclaration;
                else if (tag[0] == '/')
                {
                    kind = KindClose;
                    tag = tag.Substring(1).Trim();
                }
                else if (tag[tag.Length - 1] == '/')
                {
                    kind = KindSelfClosing;
                    tag = tag.Substring(0, tag.Length - 1).Trim();
                }
                else
                    kind = KindOpen;
                if (kind != KindDeclaration && tag.Length == 0)
                    return null;
            }

            Element parent = open[open.Count - 1];
            if (kind == KindClose)
            {
                if (open.Count == 1 || parent.Name != tag)
                    return null;
                if (textStart >= 0)
                {
                    string inner = document.Substring(textStart, lt - textStart).Trim();
                    if (inner.Length > 0)
                        parent.children.Add(new Element(KindText, inner));
                }
                open.RemoveAt(open.Count - 1);
                textStart = -1;
            }
            else
            {
                Element node = new Element(kind, tag);
                parent.children.Add(node);
                textStart = -1;
                if (kind == KindOpen)
                {
                    if (open.Count > MaxDepth)
                        return null;
                    open.Add(node);
                    textStart = gt + 1;
                }
            }
            at = gt + 1;
        }
        return open.Count == 1 ? root : null;
    }
}
