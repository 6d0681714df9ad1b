// The text editor's operations on plain texts (no measuring needed), its
// clipboard over the engine's copy buffer, and the key bindings.
using System;
using DovedArizez;

public static class TextEditorTests
{
    static TextEditor Editor(string text, int pos, int selectPos)
    {
        TextEditor editor = new TextEditor();
        editor.content.text = text;
        editor.pos = pos;
        editor.selectPos = selectPos;
        return editor;
    }

    static int Find(TextEditor editor, string helper, int p)
    {
        return (int)Internals.CallOn(editor, helper, p);
    }

    public static string Operations()
    {
        Table t = new Table();
        var moves = new[] {
            new { text = "ab cd", pos = 0, sel = 0, op = 13, name = "MoveWordRight", pos2 = 2, sel2 = 2 },
            new { text = "ab cd", pos = 0, sel = 0, op = 16, name = "MoveToStartOfNextWord", pos2 = 3, sel2 = 3 },
            new { text = "a\tb", pos = 1, sel = 1, op = 16, name = "MoveToStartOfNextWord on a tab", pos2 = 2, sel2 = 2 },
            new { text = "ab, cd", pos = 0, sel = 0, op = 16, name = "MoveToStartOfNextWord before a symbol", pos2 = 2, sel2 = 2 },
            new { text = "ab cd", pos = 5, sel = 5, op = 12, name = "MoveWordLeft", pos2 = 3, sel2 = 3 },
            new { text = "ab cd", pos = 5, sel = 5, op = 17, name = "MoveToStartOfPreviousWord", pos2 = 3, sel2 = 3 },
            new { text = "x\ny\nz", pos = 4, sel = 4, op = 15, name = "MoveParagraphBackward", pos2 = 2, sel2 = 2 },
            new { text = "x\ny\nz", pos = 1, sel = 1, op = 15, name = "MoveParagraphBackward at 1", pos2 = 0, sel2 = 0 },
            new { text = "x\ny\nz", pos = 2, sel = 2, op = 14, name = "MoveParagraphForward", pos2 = 3, sel2 = 3 },
            new { text = "x\ny\nz", pos = 2, sel = 2, op = 4, name = "MoveLineStart", pos2 = 2, sel2 = 2 },
            new { text = "x\nyy\nz", pos = 3, sel = 3, op = 4, name = "MoveLineStart mid-line", pos2 = 2, sel2 = 2 },
            new { text = "x\nyy\nz", pos = 2, sel = 2, op = 5, name = "MoveLineEnd", pos2 = 4, sel2 = 4 },
            new { text = "abc", pos = 0, sel = 0, op = 0, name = "MoveLeft at 0", pos2 = 0, sel2 = 0 },
            new { text = "abc", pos = 3, sel = 3, op = 1, name = "MoveRight at the end", pos2 = 3, sel2 = 3 },
            new { text = "abcdef", pos = 5, sel = 2, op = 0, name = "MoveLeft over a selection", pos2 = 2, sel2 = 2 },
            new { text = "abcdef", pos = 5, sel = 2, op = 1, name = "MoveRight over a selection", pos2 = 5, sel2 = 5 },
            new { text = "abc", pos = 1, sel = 1, op = 43, name = "SelectAll", pos2 = 0, sel2 = 3 },
            new { text = "abc", pos = 1, sel = 3, op = 44, name = "SelectNone", pos2 = 1, sel2 = 1 },
            new { text = "ab cd", pos = 5, sel = 1, op = 30, name = "SelectWordLeft stops at the anchor", pos2 = 3, sel2 = 1 },
            new { text = "ab cd", pos = 0, sel = 0, op = 33, name = "SelectToStartOfNextWord", pos2 = 3, sel2 = 0 },
        };
        foreach (var m in moves)
        {
            TextEditor editor = Editor(m.text, m.pos, m.sel);
            t.False(m.name + " reports no edit", editor.PerformOperation(m.op));
            t.Int(m.name + " pos", editor.pos, m.pos2);
            t.Int(m.name + " selectPos", editor.selectPos, m.sel2);
        }
        t.Int("FindStartOfPreviousWord(5)", Find(Editor("ab cd", 0, 0), "FindStartOfPreviousWord", 5), 3);
        t.Int("FindStartOfNextWord on a form feed stays", Find(Editor("a\fb", 0, 0), "FindStartOfNextWord", 1), 1);
        t.Int("FindEndOfClassification backwards", (int)Internals.CallOn(Editor("ab cd", 0, 0), "FindEndOfClassification", 4, -1), 3);
        t.Int("ClassifyChar apostrophe", (int)Internals.Call(typeof(TextEditor), "ClassifyChar", '\''), 0);
        t.Int("ClassifyChar symbol", (int)Internals.Call(typeof(TextEditor), "ClassifyChar", ','), 1);
        t.Int("ClassifyChar white space", (int)Internals.Call(typeof(TextEditor), "ClassifyChar", '\t'), 3);

        var edits = new[] {
            new { text = "abc", pos = 0, sel = 0, op = 37, name = "Backspace at 0", result = false, after = "abc", pos2 = 0 },
            new { text = "abc", pos = 3, sel = 3, op = 36, name = "Delete at the end", result = false, after = "abc", pos2 = 3 },
            new { text = "abc", pos = 2, sel = 2, op = 37, name = "Backspace", result = true, after = "ac", pos2 = 1 },
            new { text = "abc", pos = 1, sel = 1, op = 36, name = "Delete", result = true, after = "ac", pos2 = 1 },
            new { text = "abcdef", pos = 4, sel = 1, op = 36, name = "Delete a selection", result = true, after = "aef", pos2 = 1 },
            new { text = "ab cd", pos = 5, sel = 5, op = 38, name = "DeleteWordBack", result = true, after = "ab ", pos2 = 3 },
            new { text = "ab cd", pos = 0, sel = 0, op = 39, name = "DeleteWordForward", result = true, after = "cd", pos2 = 0 },
            new { text = "ab", pos = 0, sel = 0, op = 38, name = "DeleteWordBack at 0", result = false, after = "ab", pos2 = 0 },
        };
        foreach (var e in edits)
        {
            TextEditor editor = Editor(e.text, e.pos, e.sel);
            t.True(e.name + " result", editor.PerformOperation(e.op) == e.result);
            t.Text(e.name + " text", editor.content.text, e.after);
            t.Int(e.name + " pos", editor.pos, e.pos2);
        }
        foreach (int reserved in new[] { 8, 9, 24, 25, 45, -1 })
            t.False("operation " + reserved + " is not implemented", Editor("abc", 1, 1).PerformOperation(reserved));

        TextEditor word = Editor("hello world", 2, 2);
        word.SelectCurrentWord();
        t.Int("SelectCurrentWord pos", word.pos, 5);
        t.Int("SelectCurrentWord selectPos", word.selectPos, 0);
        word.SelectRight();
        t.Int("SelectRight after the word grows at its end", word.pos, 6);

        TextEditor replace = Editor("abcdef", 1, 3);
        replace.ReplaceSelection("XYZ");
        t.Text("ReplaceSelection", replace.content.text, "aXYZdef");
        t.Int("ReplaceSelection cursor", replace.pos, 4);
        t.Text("SelectedText", Editor("abcdef", 4, 1).SelectedText, "bcd");
        TextEditor clamp = Editor("ab", 7, -3);
        clamp.ClampPos();
        t.Int("ClampPos pos", clamp.pos, 2);
        t.Int("ClampPos selectPos", clamp.selectPos, 0);
        t.Int("ClampPos leaves no alternate cursor", (int)Internals.GetField(clamp, "m_iAltCursorPos"), -1);
        TextEditor undo = Editor("abc", 1, 1);
        undo.SaveBackup();
        undo.PerformOperation(36);
        undo.Undo();
        t.Text("Undo", undo.content.text, "abc");
        t.Int("Undo pos", undo.pos, 1);
        return t.Result();
    }

    public static string Clipboard()
    {
        Table t = new Table();
        TextEditor editor = Editor("hello world", 0, 5);
        editor.Copy();
        TextEditor paste = Editor("say ", 4, 4);
        t.True("something copied can be pasted", paste.CanPaste());
        t.True("Paste", paste.Paste());
        t.Text("pasted", paste.content.text, "say hello");
        TextEditor secret = Editor("secret", 0, 6);
        secret.isPasswordField = true;
        secret.Copy();
        t.False("a password field does not cut", secret.Cut());
        t.Text("nor deletes", secret.content.text, "secret");
        TextEditor after = Editor("", 0, 0);
        after.Paste();
        t.Text("the copy buffer kept the earlier text", after.content.text, "hello");
        TextEditor cut = Editor("abc def", 4, 7);
        t.True("Cut", cut.Cut());
        t.Text("cut leaves", cut.content.text, "abc ");
        TextEditor again = Editor("", 0, 0);
        again.Paste();
        t.Text("and copied", again.content.text, "def");
        return t.Result();
    }

    // Set A on this platform: Shift+Left selects, Control+Backspace removes
    // a word, Control+A selects all; unbound keys report false.
    public static string KeyBindings()
    {
        Table t = new Table();
        TextEditor editor = Editor("ab cd", 5, 5);
        t.True("shift-left is bound", editor.HandleKeyEvent(Event.KeyboardEvent("#left")));
        t.Int("and selects", editor.pos, 4);
        t.Int("from the anchor", editor.selectPos, 5);
        editor = Editor("ab cd", 5, 5);
        t.True("control-backspace is bound", editor.HandleKeyEvent(Event.KeyboardEvent("^backspace")));
        t.Text("and removes the word", editor.content.text, "ab ");
        editor = Editor("ab cd", 2, 2);
        t.True("control-a is bound", editor.HandleKeyEvent(Event.KeyboardEvent("^a")));
        t.Int("and selects all", editor.selectPos, 5);
        Event capsLock = Event.KeyboardEvent("left");
        capsLock.modifiers = capsLock.modifiers | (EventModifiers)32;
        t.True("caps lock does not hide a binding", editor.HandleKeyEvent(capsLock));
        t.Int("and the event keeps its caps lock", (int)capsLock.modifiers & 32, 32);
        t.False("an unbound key", editor.HandleKeyEvent(Event.KeyboardEvent("^q")));
        return t.Result();
    }
}
