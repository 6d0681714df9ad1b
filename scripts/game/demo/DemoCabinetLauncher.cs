// Enters one of the demo's cabinets when the program starts, chosen by the
// environment variable ARCADE_CABINET (a cabinet's game identifier, its
// level's name); without the variable the hall runs as it is. It enters once
// a run: leaving the cabinet brings back the hall, which stays.
using System;
using DovedArizez;

public class DemoCabinetLauncher : MonoBehaviour
{
    const string kVariable = "ARCADE_CABINET";

    public CabinetObject[] cabinets;

    static bool entered;

    void Start()
    {
        string wanted = Environment.GetEnvironmentVariable(kVariable);
        if (string.IsNullOrEmpty(wanted) || entered)
            return;
        entered = true;
        if (cabinets != null)
        {
            foreach (CabinetObject cabinet in cabinets)
            {
                if (cabinet && cabinet.levelName == wanted)
                {
                    Debug.Log("Demo: entering the cabinet " + wanted);
                    cabinet.EnterCabinet();
                    return;
                }
            }
        }
        Debug.LogWarning("Demo: " + kVariable + " names no cabinet of the hall: " + wanted);
    }
}
