// Lists, at start, every P/Invoke method of the game's assemblies and of
// this one by reflection, one line each:
//   native-import <assembly> <module> <entry point> <resolved|unresolved>
// resolved when the runtime binds it in this program (Marshal.Prelink);
// then "native-import done".
using System;
using System.Reflection;
using System.Runtime.InteropServices;
using DovedArizez;

public class NativeImportProbe : MonoBehaviour
{
    static readonly string[] kAssemblies = { "ArcadePlugins", "ArcadeGame", "FakeCabinet" };

    void Start()
    {
        foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
        {
            string name = assembly.GetName().Name;
            if (Array.IndexOf(kAssemblies, name) < 0)
                continue;
            foreach (Type type in assembly.GetTypes())
            {
                const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                         BindingFlags.Instance | BindingFlags.DeclaredOnly;
                foreach (MethodInfo method in type.GetMethods(all))
                {
                    if ((method.Attributes & MethodAttributes.PinvokeImpl) == 0)
                        continue;
                    object[] found = method.GetCustomAttributes(typeof(DllImportAttribute), false);
                    DllImportAttribute import = found.Length > 0 ? (DllImportAttribute)found[0] : null;
                    string module = import != null ? import.Value : "?";
                    string entry = import != null && !string.IsNullOrEmpty(import.EntryPoint) ? import.EntryPoint : method.Name;
                    string state = "resolved";
                    try
                    {
                        Marshal.Prelink(method);
                    }
                    catch (Exception)
                    {
                        state = "unresolved";
                    }
                    Debug.Log("native-import " + name + " " + module + " " + entry + " " + state);
                }
            }
        }
        Debug.Log("native-import done");
    }
}
