// The Dunvarra variant: the same cabinet, marked as the variant before the
// board starts (its own ROM files, program variant 2, addresses and sounds).
public class DunvarraVariant : Dunvarra
{
    public override bool Initialize()
    {
        variant = (int)TitleVariant.Variant;
        return base.Initialize();
    }
}
