// The text editor's paths that measure through its style: moving up and
// down a line, the ends of the drawn line, the mouse placing the cursor and
// the selection, and the scrolling of the cursor into view. The style uses
// the fixed-metrics test font (every character an 8 x 16 cell, no padding),
// so character index i of line l sits at pixel (8 i, 16 l).
using System;
using DovedArizez;

public static class TextEditorMeasureTests
{
    static GUIStyle FixedStyle(Font font, bool wordWrap)
    {
        GUIStyle style = new GUIStyle();
        Internals.SetField(style, "m_Font", font);
        Internals.SetField(style, "m_WordWrap", wordWrap);
        style.Apply();
        return style;
    }

    static TextEditor Editor(GUIStyle style, Rect position, string text, int pos, int selectPos)
    {
        TextEditor editor = new TextEditor();
        editor.style = style;
        editor.position = position;
        editor.content.text = text;
        editor.pos = pos;
        editor.selectPos = selectPos;
        return editor;
    }

    // Operation numbers: MoveUp 2, MoveDown 3, MoveGraphicalLineStart 10,
    // MoveGraphicalLineEnd 11, SelectUp 20, SelectDown 21,
    // ExpandSelectGraphicalLineEnd 27, SelectGraphicalLineStart 28.
    public static string Moves(Font font)
    {
        Table t = new Table();
        GUIStyle plain = FixedStyle(font, false);
        Rect box = new Rect(0, 0, 200, 100);
        const string lines = "abc\ndef\nghi";
        var rows = new[] {
            new { name = "MoveUp keeps the column", op = 2, pos = 5, sel = 5, pos2 = 1, sel2 = 1 },
            new { name = "MoveUp takes the selection's larger end", op = 2, pos = 1, sel = 6, pos2 = 2, sel2 = 2 },
            new { name = "MoveUp on the first line goes to the start", op = 2, pos = 2, sel = 2, pos2 = 0, sel2 = 0 },
            new { name = "MoveDown keeps the column", op = 3, pos = 5, sel = 5, pos2 = 9, sel2 = 9 },
            new { name = "MoveDown takes the selection's smaller end", op = 3, pos = 6, sel = 1, pos2 = 5, sel2 = 5 },
            new { name = "SelectUp moves only the cursor", op = 20, pos = 9, sel = 10, pos2 = 5, sel2 = 10 },
            new { name = "SelectDown moves only the cursor", op = 21, pos = 1, sel = 0, pos2 = 5, sel2 = 0 },
            new { name = "MoveGraphicalLineStart", op = 10, pos = 6, sel = 6, pos2 = 4, sel2 = 4 },
            new { name = "MoveGraphicalLineEnd", op = 11, pos = 5, sel = 5, pos2 = 7, sel2 = 7 },
            new { name = "MoveGraphicalLineEnd from the selection's larger end", op = 11, pos = 9, sel = 1, pos2 = 11, sel2 = 11 },
            new { name = "ExpandSelectGraphicalLineEnd before the anchor", op = 27, pos = 5, sel = 9, pos2 = 11, sel2 = 5 },
            new { name = "SelectGraphicalLineStart", op = 28, pos = 10, sel = 11, pos2 = 8, sel2 = 11 },
        };
        foreach (var row in rows)
        {
            TextEditor editor = Editor(plain, box, lines, row.pos, row.sel);
            editor.PerformOperation(row.op);
            t.Int(row.name + ": pos", editor.pos, row.pos2);
            t.Int(row.name + ": selectPos", editor.selectPos, row.sel2);
        }

        // From the first character MoveUp lands on 0 and forgets the
        // remembered column; MoveDown on the last line lands on the end.
        TextEditor top = Editor(plain, box, lines, 0, 0);
        top.hasHorizontalCursorPos = true;
        top.graphicalCursorPos = new Vector2(0, 0);
        top.PerformOperation(2);
        t.Int("MoveUp to the start", top.pos, 0);
        t.False("clears the remembered column", top.hasHorizontalCursorPos);
        TextEditor bottom = Editor(plain, box, lines, 11, 11);
        bottom.PerformOperation(3);
        t.Int("MoveDown at the end stays at the end", bottom.pos, 11);

        // A remembered column is used in place of the cursor's own.
        TextEditor remembered = Editor(plain, box, lines, 8, 8);
        remembered.hasHorizontalCursorPos = true;
        remembered.graphicalCursorPos = new Vector2(16, 32);
        remembered.PerformOperation(2);
        t.Int("MoveUp from a remembered column", remembered.pos, 6);

        // A wrapped line ends where it is drawn, not at its line feed.
        GUIStyle wrapped = FixedStyle(font, true);
        TextEditor wrap = Editor(wrapped, new Rect(0, 0, 48, 100), "abcd efgh", 1, 1);
        wrap.PerformOperation(11);
        t.True("the drawn line of a wrapped text ends before the text does (at " + wrap.pos + ")",
               wrap.pos >= 4 && wrap.pos <= 5);
        TextEditor wrapStart = Editor(wrapped, new Rect(0, 0, 48, 100), "abcd efgh", 7, 7);
        wrapStart.PerformOperation(10);
        t.Int("the drawn second line starts after the wrap", wrapStart.pos, 5);
        return t.Result();
    }

    public static string Mouse(Font font)
    {
        Table t = new Table();
        GUIStyle plain = FixedStyle(font, false);
        Rect box = new Rect(0, 0, 200, 100);
        Event saved = Event.current;
        try
        {
            Event.current = Events.Make(EventType.MouseDown, 0, 0);
            TextEditor editor = Editor(plain, box, "abc\ndef\nghi", 0, 0);
            editor.MoveCursorToPosition(new Vector2(12, 20));
            t.Int("a click nearer the left of 'e' puts the cursor before it", editor.pos, 5);
            t.Int("and collapses the selection", editor.selectPos, 5);
            editor.MoveCursorToPosition(new Vector2(13, 20));
            t.Int("nearer the right, after it", editor.pos, 6);

            editor.scrollOffset = new Vector2(8, 16);
            editor.MoveCursorToPosition(new Vector2(4, 4));
            t.Int("the scroll offset is added to the point", editor.pos, 5);
            editor.scrollOffset = Vector2.zero;

            Event.current = Events.Make(EventType.MouseDown, 0, 0);
            Event.current.modifiers = EventModifiers.Shift;
            editor = Editor(plain, box, "abc\ndef\nghi", 2, 2);
            editor.MoveCursorToPosition(new Vector2(8, 36));
            t.Int("shift-click moves the anchor", editor.selectPos, 9);
            t.Int("and keeps the cursor", editor.pos, 2);

            Event.current = Events.Make(EventType.MouseDrag, 0, 0);
            editor = Editor(plain, box, "abc\ndef\nghi", 1, 1);
            editor.SelectToPosition(new Vector2(17, 4));
            t.Int("a drag moves the cursor", editor.pos, 2);
            t.Int("from the anchor", editor.selectPos, 1);
            t.True("a point inside the selection is over it", SetAndCheckOver(editor, 1, 6, new Vector2(24, 0)));
            t.False("its ends are not", SetAndCheckOver(editor, 1, 6, new Vector2(8, 0)));

            // After a double click, drags snap to whole words.
            TextEditor words = Editor(plain, box, "hello world", 1, 1);
            Internals.SetField(words, "m_MouseDragSelectsWholeWords", true);
            Internals.SetField(words, "m_DblClickInitPos", 1);
            words.SelectToPosition(new Vector2(66, 4));
            t.Int("dragging right snaps the cursor to the end of the word", words.pos, 11);
            t.Int("and the anchor to the start of the first", words.selectPos, 0);
            Internals.SetField(words, "m_DblClickInitPos", 8);
            words.SelectToPosition(new Vector2(17, 4));
            t.Int("dragging left snaps the cursor to the start of the word", words.pos, 0);
            t.Int("and the anchor to the end of the first", words.selectPos, 11);
        }
        finally
        {
            Event.current = saved;
        }
        return t.Result();
    }

    static bool SetAndCheckOver(TextEditor editor, int pos, int selectPos, Vector2 point)
    {
        editor.pos = pos;
        editor.selectPos = selectPos;
        return editor.IsOverSelection(point);
    }

    // DrawCursor scrolls the cursor into view during a repaint and leaves
    // the style and the content as they were.
    public static string Scrolling(IDList ids, Font font)
    {
        Table t = new Table();
        GUIStyle plain = FixedStyle(font, false);
        TextEditor wide = Editor(plain, new Rect(0, 0, 40, 16), "", 10, 10);
        TextEditor tall = Editor(plain, new Rect(0, 0, 100, 32), "", 6, 6);
        TextEditor fits = Editor(plain, new Rect(0, 0, 100, 16), "", 3, 3);
        fits.scrollOffset = new Vector2(30, 0);
        Vector2 cursorAtEnd = Vector2.zero, atEnd = Vector2.zero, atStart = Vector2.zero, third = Vector2.zero, fitting = Vector2.zero;
        string kept = null;
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, 1, () => {
            wide.content.text = "old";
            wide.DrawCursor("abcdefghij");
            atEnd = wide.scrollOffset;
            cursorAtEnd = wide.graphicalCursorPos;
            kept = wide.content.text;
            wide.pos = wide.selectPos = 0;
            wide.DrawCursor("abcdefghij");
            atStart = wide.scrollOffset;
            tall.DrawCursor("a\nb\nc\nd");
            third = tall.scrollOffset;
            fits.DrawCursor("abc");
            fitting = fits.scrollOffset;
        });
        t.Floats("a cursor past the right edge scrolls it into view", Table.Of(atEnd), 40, 0);
        t.Floats("the graphical cursor is measured in the unscrolled text", Table.Of(cursorAtEnd), 80, 0);
        t.Floats("a cursor left of the view scrolls back", Table.Of(atStart), 0, 0);
        t.Floats("a cursor below the view scrolls its line into view", Table.Of(third), 0, 32);
        t.Floats("a text that fits is not scrolled", Table.Of(fitting), 0, 0);
        t.Text("the content keeps its own text", kept, "old");
        t.Floats("the content offset is reset", Table.Of((Vector2)Internals.GetField(plain, "m_ContentOffset")), 0, 0);
        t.Floats("the clip offset is reset", Table.Of((Vector2)Internals.GetField(plain, "m_ClipOffset")), 0, 0);
        return t.Result();
    }
}
