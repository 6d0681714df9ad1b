// A script component that uses the social API of the program's game
// service. In its Start it reports achievement progress before signing in
// (answered at once), then asks to authenticate the local player; once
// signed in it reports progress again, which the service answers later:
//   game-service-probe progress False in frame 0
//   game-service-probe requested in frame 0
//   game-service-probe authenticated <result> after frame <n>
//   game-service-probe progress <result> after frame <m>
// n and m count this component's Updates (0 in Start).
using DovedArizez;
using DovedArizez.SocialPlatforms;
using DovedArizez.SocialPlatforms.GameCenter;

public class GameServiceProbe : MonoBehaviour
{
    int m_Frame;

    void Start()
    {
        ISocialPlatform platform = new GameCenterPlatform();
        platform.ReportProgress("a", 50, delegate(bool done)
        {
            Debug.Log("game-service-probe progress " + done + " in frame " + m_Frame);
        });
        platform.Authenticate(platform.localUser, delegate(bool signedIn)
        {
            Debug.Log("game-service-probe authenticated " + signedIn + " after frame " + m_Frame);
            if (!signedIn)
                return;
            platform.ReportProgress("a", 50, delegate(bool done)
            {
                Debug.Log("game-service-probe progress " + done + " after frame " + m_Frame);
            });
        });
        Debug.Log("game-service-probe requested in frame " + m_Frame);
    }

    void Update()
    {
        ++m_Frame;
    }
}
