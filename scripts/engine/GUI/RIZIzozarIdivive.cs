namespace DovedArizez
{
    // The GUI's automatic layout. The layout engine itself is not built yet;
    // what the engine calls at every level load drops the per-control state
    // objects that destroyed scripts left behind.
    public sealed class RIZIzozarIdivive
    {
        internal static void ClearCachedLayouts()
        {
            GUIUtility.DropStateObjectsOfDeadScripts();
        }
    }
}
