// A script component on a falling ball: for every collision message it
// writes what the record carries, read by reflection (the managed record has
// no members of its own), and its own collider's rigid body:
//   collision-probe enter other=<collider's object> other-body=<name|null>
//       own-body=<name|null> contacts=<n>
using System.Reflection;
using DovedArizez;

public class CollisionProbe : MonoBehaviour
{
    static object Field(object record, string name)
    {
        FieldInfo field = record.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
        return field != null ? field.GetValue(record) : null;
    }

    static string NameOf(object component)
    {
        Component c = component as Component;
        return c != null ? c.gameObject.name : "null";
    }

    void OnCollisionEnter(Collision collision)
    {
        if (collision == null)
        {
            Debug.Log("collision-probe enter null");
            return;
        }
        System.Array contacts = Field(collision, "m_Contacts") as System.Array;
        Collider own = GetComponent(typeof(Collider)) as Collider;
        Debug.Log("collision-probe enter other=" + NameOf(Field(collision, "m_Collider")) +
                  " other-body=" + NameOf(Field(collision, "m_Rigidbody")) +
                  " own-body=" + NameOf(own != null ? own.attachedRigidbody : null) +
                  " contacts=" + (contacts != null ? contacts.Length : -1));
    }
}
