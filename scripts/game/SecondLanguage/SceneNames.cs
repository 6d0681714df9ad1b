// The scene constants the second-language behaviours share with the hall.
// This class stands where the hall's generated constants (HallNames) will
// be: once they are in the game assembly, these two names come from there.
using System.Runtime.CompilerServices;

[assembly: InternalsVisibleTo("SecondLanguageProbe")]

internal static class SceneNames
{
    // The object whose position every character controller starts at.
    public const string SpawnPoint = "SpawnPoint";
    // The message that ends play; the controllers' handlers carry this name.
    public const string EndPlayMessage = "EndPlay";
}
