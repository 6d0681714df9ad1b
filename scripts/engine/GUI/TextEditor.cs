using System;
using System.Collections;

namespace DovedArizez
{
    // The editing state of one text control: the text, the cursor and its
    // selection anchor, scrolling, mouse selection, the undo backup and the
    // on-screen keyboard opened for the control. The GUI's text fields use
    // it as their per-control state; scripts may drive the full editor.
    public class TextEditor
    {
        public TouchScreenKeyboard keyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        string oldText;
        public int pos;
        public int selectPos;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool hasHorizontalCursorPos;
        public bool isPasswordField;
        public Vector2 scrollOffset = Vector2.zero;
        public Vector2 graphicalCursorPos;
        public Vector2 graphicalSelectCursorPos;
        bool m_MouseDragSelectsWholeWords;
        int m_DblClickInitPos;
        DblClickSnapping m_DblClickSnap;
        bool m_bJustSelected;
        int m_iAltCursorPos = -1;
        int oldPos;
        int oldSelectPos;

        static Hashtable s_Keyactions;

        public enum DblClickSnapping : byte
        {
            WORDS,
            PARAGRAPHS
        }

        enum CharacterType
        {
            LetterLike = 0,
            Symbol = 1,
            Symbol2 = 2,
            WhiteSpace = 3
        }

        enum TextEditOp
        {
            MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd,
            MovePageUp, MovePageDown, MoveGraphicalLineStart, MoveGraphicalLineEnd, MoveWordLeft, MoveWordRight,
            MoveParagraphForward, MoveParagraphBackward, MoveToStartOfNextWord, MoveToStartOfPreviousWord,
            SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp,
            SelectPageDown, ExpandSelectGraphicalLineStart, ExpandSelectGraphicalLineEnd, SelectGraphicalLineStart,
            SelectGraphicalLineEnd, SelectWordLeft, SelectWordRight, SelectToStartOfPreviousWord,
            SelectToStartOfNextWord, SelectParagraphBackward, SelectParagraphForward, Delete, Backspace,
            DeleteWordBack, DeleteWordForward, Cut, Copy, Paste, SelectAll, SelectNone
        }

        public TextEditor() {}

        string text
        {
            get { return content.text; }
            set { content.text = value; }
        }

        public bool hasSelection { get { return pos != selectPos; } }

        public string SelectedText
        {
            get
            {
                int length = text.Length;
                if (pos > length)
                    pos = length;
                if (selectPos > length)
                    selectPos = length;
                if (pos == selectPos)
                    return "";
                if (pos < selectPos)
                    return text.Substring(pos, selectPos - pos);
                return text.Substring(selectPos, pos - selectPos);
            }
        }

        void ClearCursorState()
        {
            hasHorizontalCursorPos = false;
            m_iAltCursorPos = -1;
        }

        public void ClearCursorPos() { ClearCursorState(); }

        public void OnFocus()
        {
            if (multiline)
                pos = selectPos = 0;
            else
                SelectAll();
        }

        public void OnLostFocus() { scrollOffset = Vector2.zero; }

        public void GrabGraphicalCursorPos()
        {
            if (hasHorizontalCursorPos)
                return;
            graphicalCursorPos = style.GetCursorPixelPosition(position, content, pos);
            graphicalSelectCursorPos = style.GetCursorPixelPosition(position, content, selectPos);
        }

        // Key events --------------------------------------------------------

        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers saved = e.modifiers;
            e.modifiers &= ~(EventModifiers)32;
            if (s_Keyactions.Contains(e))
            {
                TextEditOp op = (TextEditOp)s_Keyactions[e];
                PerformOperation(op);
                e.modifiers = saved;
                return true;
            }
            e.modifiers = saved;
            return false;
        }

        // Runs an editing operation by its number; true only when an editing
        // operation changed the text.
        public bool PerformOperation(int operation) { return PerformOperation((TextEditOp)operation); }

        bool PerformOperation(TextEditOp operation)
        {
            switch (operation)
            {
            case TextEditOp.MoveLeft: MoveLeft(); break;
            case TextEditOp.MoveRight: MoveRight(); break;
            case TextEditOp.MoveUp: MoveUp(); break;
            case TextEditOp.MoveDown: MoveDown(); break;
            case TextEditOp.MoveLineStart: MoveLineStart(); break;
            case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
            case TextEditOp.MoveTextStart: MoveTextStart(); break;
            case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
            case TextEditOp.MoveGraphicalLineStart: MoveGraphicalLineStart(); break;
            case TextEditOp.MoveGraphicalLineEnd: MoveGraphicalLineEnd(); break;
            case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
            case TextEditOp.MoveWordRight: MoveWordRight(); break;
            case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
            case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
            case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
            case TextEditOp.MoveToStartOfPreviousWord: MoveToStartOfPreviousWord(); break;
            case TextEditOp.SelectLeft: SelectLeft(); break;
            case TextEditOp.SelectRight: SelectRight(); break;
            case TextEditOp.SelectUp: SelectUp(); break;
            case TextEditOp.SelectDown: SelectDown(); break;
            case TextEditOp.SelectTextStart: SelectTextStart(); break;
            case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
            case TextEditOp.ExpandSelectGraphicalLineStart: ExpandSelectGraphicalLineStart(); break;
            case TextEditOp.ExpandSelectGraphicalLineEnd: ExpandSelectGraphicalLineEnd(); break;
            case TextEditOp.SelectGraphicalLineStart: SelectGraphicalLineStart(); break;
            case TextEditOp.SelectGraphicalLineEnd: SelectGraphicalLineEnd(); break;
            case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
            case TextEditOp.SelectWordRight: SelectWordRight(); break;
            case TextEditOp.SelectToStartOfPreviousWord: SelectToStartOfPreviousWord(); break;
            case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
            case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
            case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
            case TextEditOp.Delete: return Delete();
            case TextEditOp.Backspace: return Backspace();
            case TextEditOp.DeleteWordBack: return DeleteWordBack();
            case TextEditOp.DeleteWordForward: return DeleteWordForward();
            case TextEditOp.Cut: return Cut();
            case TextEditOp.Copy: Copy(); break;
            case TextEditOp.Paste: return Paste();
            case TextEditOp.SelectAll: SelectAll(); break;
            case TextEditOp.SelectNone: SelectNone(); break;
            default:
                Debug.Log("Unimplemented text edit operation: " + operation);
                break;
            }
            return false;
        }

        // Moves -------------------------------------------------------------

        int Smaller() { return pos < selectPos ? pos : selectPos; }
        int Larger() { return pos > selectPos ? pos : selectPos; }

        public void MoveLeft()
        {
            ClearCursorState();
            if (pos == selectPos)
            {
                pos--;
                if (pos < 0)
                    pos = 0;
                selectPos = pos;
            }
            else
                pos = selectPos = Smaller();
        }

        public void MoveRight()
        {
            ClearCursorState();
            if (pos == selectPos)
            {
                pos++;
                ClampPos();
                selectPos = pos;
            }
            else
                pos = selectPos = Larger();
        }

        public void MoveUp()
        {
            pos = selectPos = Larger();
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1f;
            pos = selectPos = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            if (pos <= 0)
                ClearCursorState();
        }

        public void MoveDown()
        {
            pos = selectPos = Smaller();
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5f;
            pos = selectPos = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            if (pos == text.Length)
                ClearCursorState();
        }

        public void MoveLineStart()
        {
            int i = Smaller();
            while (i != 0)
            {
                if (text[i - 1] == '\n')
                    break;
                i--;
            }
            pos = selectPos = i;
        }

        public void MoveLineEnd()
        {
            int i = Larger();
            int length = text.Length;
            while (i < length)
            {
                if (text[i] == '\n')
                    break;
                i++;
            }
            pos = selectPos = i;
        }

        public void MoveGraphicalLineStart() { pos = selectPos = GetGraphicalLineStart(Smaller()); }
        public void MoveGraphicalLineEnd() { pos = selectPos = GetGraphicalLineEnd(Larger()); }
        public void MoveTextStart() { pos = selectPos = 0; }
        public void MoveTextEnd() { pos = selectPos = text.Length; }

        public void MoveParagraphForward()
        {
            pos = Larger();
            if (pos < text.Length)
            {
                int found = text.IndexOf('\n', pos + 1);
                selectPos = pos = found == -1 ? text.Length : found;
            }
        }

        public void MoveParagraphBackward()
        {
            pos = Smaller();
            if (pos > 1)
                selectPos = pos = text.LastIndexOf('\n', pos - 2) + 1;
            else
                selectPos = pos = 0;
        }

        public void MoveWordRight()
        {
            pos = Larger();
            pos = selectPos = FindNextSeparator(pos);
            ClearCursorState();
        }

        public void MoveToStartOfNextWord()
        {
            ClearCursorState();
            if (pos != selectPos)
                MoveRight();
            else
                pos = selectPos = FindStartOfNextWord(pos);
        }

        public void MoveToStartOfPreviousWord()
        {
            ClearCursorState();
            if (pos != selectPos)
                MoveLeft();
            else
                pos = selectPos = FindStartOfPreviousWord(pos);
        }

        public void MoveWordLeft() { pos = selectPos = FindPrevSeparator(Smaller()); }

        // Selection ---------------------------------------------------------

        public void SelectLeft()
        {
            if (m_bJustSelected && pos > selectPos)
                Swap();
            m_bJustSelected = false;
            pos--;
            if (pos < 0)
                pos = 0;
        }

        public void SelectRight()
        {
            if (m_bJustSelected && pos < selectPos)
                Swap();
            m_bJustSelected = false;
            pos++;
            int length = text.Length;
            if (pos > length)
                pos = length;
        }

        void Swap()
        {
            int keep = pos;
            pos = selectPos;
            selectPos = keep;
        }

        public void SelectUp()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1f;
            pos = style.GetCursorStringIndex(position, content, graphicalCursorPos);
        }

        public void SelectDown()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5f;
            pos = style.GetCursorStringIndex(position, content, graphicalCursorPos);
        }

        public void SelectTextEnd() { pos = text.Length; }
        public void SelectTextStart() { pos = 0; }

        public void ExpandSelectGraphicalLineStart()
        {
            ClearCursorState();
            if (pos < selectPos)
                pos = GetGraphicalLineStart(pos);
            else
            {
                int old = pos;
                pos = GetGraphicalLineStart(selectPos);
                selectPos = old;
            }
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            ClearCursorState();
            if (pos > selectPos)
                pos = GetGraphicalLineEnd(pos);
            else
            {
                int old = pos;
                pos = GetGraphicalLineEnd(selectPos);
                selectPos = old;
            }
        }

        public void SelectGraphicalLineStart()
        {
            ClearCursorState();
            pos = GetGraphicalLineStart(pos);
        }

        public void SelectGraphicalLineEnd()
        {
            ClearCursorState();
            pos = GetGraphicalLineEnd(pos);
        }

        public void SelectWordLeft()
        {
            ClearCursorState();
            int anchor = selectPos;
            int old = pos;
            selectPos = pos;
            MoveWordLeft();
            selectPos = anchor;
            if (anchor < old)
                pos = Mathf.Max(pos, anchor);
        }

        public void SelectWordRight()
        {
            ClearCursorState();
            int anchor = selectPos;
            int old = pos;
            selectPos = pos;
            MoveWordRight();
            selectPos = anchor;
            if (old < anchor)
                pos = Mathf.Min(pos, anchor);
        }

        public void SelectToStartOfPreviousWord()
        {
            ClearCursorState();
            pos = FindStartOfPreviousWord(pos);
        }

        public void SelectToStartOfNextWord()
        {
            ClearCursorState();
            pos = FindStartOfNextWord(pos);
        }

        public void SelectParagraphBackward()
        {
            ClearCursorState();
            bool wasAfter = pos > selectPos;
            if (pos > 1)
            {
                pos = text.LastIndexOf('\n', pos - 2) + 1;
                if (wasAfter && pos < selectPos)
                    pos = selectPos;
            }
            else
                selectPos = pos = 0;
        }

        public void SelectParagraphForward()
        {
            ClearCursorState();
            bool wasBefore = pos < selectPos;
            if (pos < text.Length)
            {
                int found = text.IndexOf('\n', pos + 1);
                pos = found == -1 ? text.Length : found;
                if (wasBefore && pos > selectPos)
                    pos = selectPos;
            }
        }

        public void SelectAll()
        {
            pos = 0;
            selectPos = text.Length;
            ClearCursorState();
        }

        public void SelectNone()
        {
            selectPos = pos;
            ClearCursorState();
        }

        // Editing -----------------------------------------------------------

        public bool DeleteSelection()
        {
            int length = text.Length;
            if (pos > length)
                pos = length;
            if (selectPos > length)
                selectPos = length;
            if (pos == selectPos)
                return false;
            int a = Smaller(), b = Larger();
            text = text.Substring(0, a) + text.Substring(b, text.Length - b);
            pos = selectPos = a;
            ClearCursorState();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(pos, replace);
            selectPos = pos += replace.Length;
            ClearCursorState();
        }

        public void Insert(char c) { ReplaceSelection(c.ToString()); }

        public void MoveSelectionToAltCursor()
        {
            if (m_iAltCursorPos == -1)
                return;
            int target = m_iAltCursorPos;
            string selected = SelectedText;
            text = text.Insert(target, selected);
            if (target < pos)
            {
                pos += selected.Length;
                selectPos += selected.Length;
            }
            DeleteSelection();
            selectPos = pos = target;
            ClearCursorState();
        }

        public bool Delete()
        {
            if (pos != selectPos)
                return DeleteSelection();
            if (pos >= text.Length)
                return false;
            text = text.Remove(pos, 1);
            return true;
        }

        public bool Backspace()
        {
            if (pos != selectPos)
                return DeleteSelection();
            if (pos <= 0)
                return false;
            text = text.Remove(pos - 1, 1);
            selectPos = --pos;
            ClearCursorState();
            return true;
        }

        public bool DeleteWordBack()
        {
            if (pos != selectPos)
                return DeleteSelection();
            int start = FindStartOfPreviousWord(pos);
            if (start == pos)
                return false;
            text = text.Remove(start, pos - start);
            selectPos = pos = start;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (pos != selectPos)
                return DeleteSelection();
            int end = FindStartOfNextWord(pos);
            if (pos >= text.Length)
                return false;
            text = text.Remove(pos, end - pos);
            return true;
        }

        // Clipboard: the engine's copy buffer, kept in the process.
        public void Copy()
        {
            if (pos == selectPos || isPasswordField)
                return;
            systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string pasted = systemCopyBuffer;
            if (pasted == "")
                return false;
            ReplaceSelection(pasted);
            return true;
        }

        public bool CanPaste() { return systemCopyBuffer.Length != 0; }

        static string systemCopyBuffer
        {
            get { return GUIUtility.systemCopyBuffer ?? ""; }
            set { GUIUtility.systemCopyBuffer = value; }
        }

        // Backup ------------------------------------------------------------

        public void SaveBackup()
        {
            oldText = text;
            oldPos = pos;
            oldSelectPos = selectPos;
        }

        public void Undo()
        {
            text = oldText;
            pos = oldPos;
            selectPos = oldSelectPos;
        }

        public void ClampPos()
        {
            int length = text.Length;
            if (pos < 0)
                pos = 0;
            else if (pos > length)
                pos = length;
            if (selectPos < 0)
                selectPos = 0;
            else if (selectPos > length)
                selectPos = length;
            if (m_iAltCursorPos > length)
                m_iAltCursorPos = length;
        }

        // Words and lines ---------------------------------------------------

        static CharacterType ClassifyChar(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharacterType.WhiteSpace;
            if (char.IsLetterOrDigit(c) || c == '\'')
                return CharacterType.LetterLike;
            return CharacterType.Symbol;
        }

        static bool IsLetterLike(char c) { return char.IsLetterOrDigit(c) || c == '\''; }

        int FindNextSeparator(int startPos)
        {
            int length = text.Length;
            while (startPos < length && !IsLetterLike(text[startPos]))
                startPos++;
            while (startPos < length && IsLetterLike(text[startPos]))
                startPos++;
            return startPos;
        }

        int FindPrevSeparator(int startPos)
        {
            startPos--;
            while (startPos > 0 && !IsLetterLike(text[startPos]))
                startPos--;
            while (startPos >= 0 && IsLetterLike(text[startPos]))
                startPos--;
            return startPos + 1;
        }

        int FindStartOfNextWord(int p)
        {
            int length = text.Length;
            if (p == length)
                return p;
            char c = text[p];
            CharacterType kind = ClassifyChar(c);
            if (kind == CharacterType.WhiteSpace)
            {
                if (c == '\t' || c == '\n')
                    return p + 1;
            }
            else
            {
                p++;
                while (p < length && ClassifyChar(text[p]) == kind)
                    p++;
            }
            if (p < length && text[p] == ' ')
                while (p < length && ClassifyChar(text[p]) == CharacterType.WhiteSpace)
                    p++;
            return p;
        }

        int FindStartOfPreviousWord(int p)
        {
            if (p == 0)
                return p;
            p--;
            while (p > 0 && text[p] == ' ')
                p--;
            CharacterType kind = ClassifyChar(text[p]);
            if (kind != CharacterType.WhiteSpace)
                while (p > 0 && ClassifyChar(text[p - 1]) == kind)
                    p--;
            return p;
        }

        int FindEndOfClassification(int p, int dir)
        {
            int length = text.Length;
            if (p >= length || p < 0)
                return p;
            CharacterType kind = ClassifyChar(text[p]);
            do
            {
                p += dir;
                if (p < 0)
                    return 0;
                if (p >= length)
                    return length;
            } while (ClassifyChar(text[p]) == kind);
            if (dir == 1)
                return p;
            return p + 1;
        }

        int GetGraphicalLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x = 0f;
            return style.GetCursorStringIndex(position, content, point);
        }

        int GetGraphicalLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x += 5000f;
            return style.GetCursorStringIndex(position, content, point);
        }

        // Mouse selection ---------------------------------------------------

        int IndexAt(Vector2 cursorPosition)
        {
            return style.GetCursorStringIndex(position, content, cursorPosition + scrollOffset);
        }

        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectPos = IndexAt(cursorPosition);
            if ((Event.current.modifiers & EventModifiers.Shift) == 0)
                pos = selectPos;
            ClampPos();
        }

        public void MoveAltCursorToPosition(Vector2 cursorPosition)
        {
            m_iAltCursorPos = IndexAt(cursorPosition);
            ClampPos();
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int index = IndexAt(cursorPosition);
            return index < Mathf.Max(pos, selectPos) && index > Mathf.Min(pos, selectPos);
        }

        public void SelectToPosition(Vector2 cursorPosition)
        {
            int index = IndexAt(cursorPosition);
            if (!m_MouseDragSelectsWholeWords)
            {
                pos = index;
                return;
            }
            if (m_DblClickSnap == DblClickSnapping.WORDS)
            {
                if (index < m_DblClickInitPos)
                {
                    pos = FindEndOfClassification(index, -1);
                    selectPos = FindEndOfClassification(m_DblClickInitPos, 1);
                }
                else
                {
                    if (index >= text.Length)
                        index = text.Length - 1;
                    pos = FindEndOfClassification(index, 1);
                    selectPos = FindEndOfClassification(m_DblClickInitPos - 1, -1);
                }
                return;
            }
            if (index < m_DblClickInitPos)
            {
                pos = index < 1 ? 0 : text.LastIndexOf('\n', index - 2) + 1;
                selectPos = text.LastIndexOf('\n', m_DblClickInitPos);
            }
            else
            {
                int found = index < text.Length ? text.IndexOf('\n', index + 1) : -1;
                pos = found != -1 ? found + 1 : text.Length;
                selectPos = text.LastIndexOf('\n', m_DblClickInitPos - 2) + 1;
            }
        }

        public void SelectCurrentWord()
        {
            ClearCursorState();
            selectPos = pos;
            int length = text.Length;
            if (length == 0)
                return;
            if (pos >= length)
                pos = length - 1;
            if (selectPos >= length)
                selectPos--;
            if (pos < selectPos)
            {
                pos = FindEndOfClassification(pos, -1);
                selectPos = FindEndOfClassification(selectPos, 1);
            }
            else
            {
                pos = FindEndOfClassification(pos, 1);
                selectPos = FindEndOfClassification(selectPos, -1);
            }
            m_bJustSelected = true;
        }

        public void SelectCurrentParagraph()
        {
            ClearCursorState();
            int length = text.Length;
            if (pos < length)
            {
                int found = text.IndexOf('\n', pos);
                pos = found == -1 ? length : found + 1;
            }
            if (selectPos != 0)
                selectPos = text.LastIndexOf('\n', selectPos - 1) + 1;
        }

        public void MouseDragSelectsWholeWords(bool on)
        {
            m_MouseDragSelectsWholeWords = on;
            m_DblClickInitPos = pos;
        }

        public void DblClickSnap(DblClickSnapping snapping) { m_DblClickSnap = snapping; }

        // Drawing -----------------------------------------------------------

        // Draws the text with cursor and selection, scrolled so that the
        // cursor stays inside the padded rectangle.
        public void DrawCursor(string newText)
        {
            string kept = text;
            string composition = Input.compositionString;
            if (composition.Length > 0)
                content.text = newText.Substring(0, pos) + composition + newText.Substring(selectPos);
            else
                content.text = newText;
            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0f, 0f, position.width, position.height),
                                                              content, pos);
            Input.compositionCursorPos = graphicalCursorPos + new Vector2(position.x, position.y + style.lineHeight);
            Rect inner = style.padding.Remove(position);
            Vector2 size = style.CalcSize(content);
            float left = style.padding.left, top = style.padding.top, bottom = style.padding.bottom;
            if (size.x < inner.width)
                scrollOffset.x = 0f;
            else
            {
                if (scrollOffset.x + inner.width < graphicalCursorPos.x + 1f)
                    scrollOffset.x = graphicalCursorPos.x - inner.width;
                if (graphicalCursorPos.x < scrollOffset.x + left)
                    scrollOffset.x = graphicalCursorPos.x - left;
            }
            if (size.y < inner.height)
                scrollOffset.y = 0f;
            else
            {
                if (scrollOffset.y + inner.height + top < graphicalCursorPos.y + style.lineHeight)
                    scrollOffset.y = graphicalCursorPos.y - inner.height - top + style.lineHeight;
                if (graphicalCursorPos.y < scrollOffset.y + top)
                    scrollOffset.y = graphicalCursorPos.y - top;
            }
            if (scrollOffset.y > 0f && size.y - scrollOffset.y < inner.height)
                scrollOffset.y = size.y - inner.height - top - bottom;
            if (scrollOffset.y < 0f)
                scrollOffset.y = 0f;
            style.contentOffset = -scrollOffset;
            style.clipOffset = scrollOffset;
            if (composition.Length > 0)
                style.DrawWithTextSelection(position, content, controlID, pos, pos + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, pos, selectPos);
            if (m_iAltCursorPos != -1)
                style.DrawCursor(position, content, controlID, m_iAltCursorPos);
            style.contentOffset = Vector2.zero;
            style.clipOffset = Vector2.zero;
            content.text = kept;
        }

        // Key bindings ------------------------------------------------------

        static void MapKey(string key, TextEditOp action) { s_Keyactions[Event.KeyboardEvent(key)] = action; }

        // The key bindings, made on the first key event; the platform read
        // then picks the set for the whole run.
        void InitKeyActions()
        {
            if (s_Keyactions != null)
                return;
            s_Keyactions = new Hashtable();
            MapKey("left", TextEditOp.MoveLeft);
            MapKey("right", TextEditOp.MoveRight);
            MapKey("up", TextEditOp.MoveUp);
            MapKey("down", TextEditOp.MoveDown);
            MapKey("#left", TextEditOp.SelectLeft);
            MapKey("#right", TextEditOp.SelectRight);
            MapKey("#up", TextEditOp.SelectUp);
            MapKey("#down", TextEditOp.SelectDown);
            MapKey("delete", TextEditOp.Delete);
            MapKey("backspace", TextEditOp.Backspace);
            MapKey("#backspace", TextEditOp.Backspace);
            // Set A: Home and End go to the ends of the drawn line, Control
            // with the arrows moves by word and paragraph, Shift adds the
            // selection, Control with A, X, C and V selects all, cuts, copies
            // and pastes, and with Delete and Backspace removes words.
            int platform = (int)Application.platform;
            if (platform != 2 && platform != 5 && platform != 7)
            {
                MapKey("home", TextEditOp.MoveGraphicalLineStart);
                MapKey("end", TextEditOp.MoveGraphicalLineEnd);
                MapKey("^left", TextEditOp.MoveWordLeft);
                MapKey("^right", TextEditOp.MoveWordRight);
                MapKey("^up", TextEditOp.MoveParagraphBackward);
                MapKey("^down", TextEditOp.MoveParagraphForward);
                MapKey("%left", TextEditOp.MoveGraphicalLineStart);
                MapKey("%right", TextEditOp.MoveGraphicalLineEnd);
                MapKey("%up", TextEditOp.MoveTextStart);
                MapKey("%down", TextEditOp.MoveTextEnd);
                MapKey("#%up", TextEditOp.SelectTextStart);
                MapKey("#%down", TextEditOp.SelectTextEnd);
                MapKey("#home", TextEditOp.ExpandSelectGraphicalLineStart);
                MapKey("#end", TextEditOp.ExpandSelectGraphicalLineEnd);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#^left", TextEditOp.SelectWordLeft);
                MapKey("#^right", TextEditOp.SelectWordRight);
                MapKey("#&up", TextEditOp.SelectParagraphBackward);
                MapKey("#&down", TextEditOp.SelectParagraphForward);
                MapKey("#%left", TextEditOp.ExpandSelectGraphicalLineStart);
                MapKey("#%right", TextEditOp.ExpandSelectGraphicalLineEnd);
                MapKey("#^home", TextEditOp.SelectTextStart);
                MapKey("#^end", TextEditOp.SelectTextEnd);
                MapKey("^a", TextEditOp.SelectAll);
                MapKey("^x", TextEditOp.Cut);
                MapKey("^c", TextEditOp.Copy);
                MapKey("^v", TextEditOp.Paste);
                MapKey("^d", TextEditOp.Delete);
                MapKey("^h", TextEditOp.Backspace);
                MapKey("^b", TextEditOp.MoveLeft);
                MapKey("^f", TextEditOp.MoveRight);
                MapKey("%a", TextEditOp.MoveLineStart);
                MapKey("%e", TextEditOp.MoveLineEnd);
                MapKey("^delete", TextEditOp.DeleteWordForward);
                MapKey("^backspace", TextEditOp.DeleteWordBack);
            }
            else
            {
                MapKey("home", TextEditOp.MoveGraphicalLineStart);
                MapKey("end", TextEditOp.MoveGraphicalLineEnd);
                MapKey("%left", TextEditOp.MoveWordLeft);
                MapKey("%right", TextEditOp.MoveWordRight);
                MapKey("%up", TextEditOp.MoveParagraphBackward);
                MapKey("%down", TextEditOp.MoveParagraphForward);
                MapKey("home", TextEditOp.MoveToStartOfPreviousWord);
                MapKey("end", TextEditOp.MoveToStartOfNextWord);
                MapKey("&up", TextEditOp.MoveParagraphBackward);
                MapKey("&down", TextEditOp.MoveParagraphForward);
                MapKey("#home", TextEditOp.SelectToStartOfPreviousWord);
                MapKey("#end", TextEditOp.SelectToStartOfNextWord);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#%up", TextEditOp.SelectGraphicalLineStart);
                MapKey("#%down", TextEditOp.SelectGraphicalLineEnd);
                MapKey("&delete", TextEditOp.DeleteWordForward);
                MapKey("&backspace", TextEditOp.DeleteWordBack);
                MapKey("%a", TextEditOp.SelectAll);
                MapKey("%x", TextEditOp.Cut);
                MapKey("%c", TextEditOp.Copy);
                MapKey("%v", TextEditOp.Paste);
                MapKey("#delete", TextEditOp.Cut);
                MapKey("^insert", TextEditOp.Copy);
                MapKey("#insert", TextEditOp.Paste);
            }
        }

    }
}
