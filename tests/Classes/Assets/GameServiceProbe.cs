// A script component that uses the social API of the program's game
// service. In its Start it reports achievement progress before signing in
// (answered at once), then asks to authenticate the local player; once
// signed in it reports progress again, which the service answers later:
//   game-service-probe progress False in frame 0
//   game-service-probe requested in frame 0
//   game-service-probe authenticated <result> after frame <n>
//   game-service-probe progress <result> after frame <m>
// n and m count this component's Updates (0 in Start). The service answers
// in real time, so the probe quits 10 frames after the last answer (which
// leaves room for an answer that comes twice) rather than after a number of
// frames; the run's frame limit only bounds a service that never answers.
using DovedArizez;
using DovedArizez.SocialPlatforms;
using DovedArizez.SocialPlatforms.GameCenter;

public class GameServiceProbe : MonoBehaviour
{
    int m_Frame;
    int m_QuitFrame = -1;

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
            {
                m_QuitFrame = m_Frame + 10;
                return;
            }
            platform.ReportProgress("a", 50, delegate(bool done)
            {
                Debug.Log("game-service-probe progress " + done + " after frame " + m_Frame);
                m_QuitFrame = m_Frame + 10;
            });
        });
        Debug.Log("game-service-probe requested in frame " + m_Frame);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == m_QuitFrame)
            Application.Quit();
    }
}
