// How often a news item may be shown in one phase. The news document names
// the members; they are matched without regard to case.
public enum NewsShowRule
{
    Never = 0,
    // Only while the item has never been shown in any phase.
    Once = 1,
    // May come again: the least shown untapped item wins.
    Rotating = 2,
}
