// The game object that receives a plug-in's answers: the native side sends
// them by object name through the native-to-script message queue, so each
// plug-in keeps one listener object of a fixed name that survives level
// loads. Find returns the existing one or makes it.
using DovedArizez;

public static class PluginListener
{
    public static T Find<T>(string objectName) where T : MonoBehaviour
    {
        GameObject existing = GameObject.Find(objectName);
        if (existing)
        {
            T component = existing.GetComponent(typeof(T)) as T;
            if (component)
                return component;
            return existing.AddComponent(typeof(T)) as T;
        }
        GameObject listener = new GameObject(objectName);
        Object.DontDestroyOnLoad(listener);
        return listener.AddComponent(typeof(T)) as T;
    }
}
