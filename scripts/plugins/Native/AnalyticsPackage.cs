// The second analytics package: a session component that the game adds
// once, the device address it identifies the device by, and transaction
// reports. The package's own uploads have no service to reach here, so a
// transaction is written to the engine log and kept in Transactions, the
// record a caller or a test reads back.
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using DovedArizez;

public class AnalyticsPackageSession : MonoBehaviour
{
    [DllImport("__Internal")] static extern string _analyticsPackageDeviceAddress();

    public struct Transaction
    {
        public int id;
        public string item;
        public int quantity;
        public double value;
    }

    // The record keeps the latest reports only.
    const int kKeptTransactions = 64;

    static AnalyticsPackageSession instance;
    static readonly List<Transaction> transactions = new List<Transaction>();

    public static AnalyticsPackageSession Instance { get { return instance; } }
    public static List<Transaction> Transactions { get { return transactions; } }

    protected virtual void Awake()
    {
        if (instance == null)
            instance = this;
    }

    protected virtual void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    // The address the package sends with its reports; the package itself
    // knows none, a game's subclass answers it.
    public virtual string GetDeviceAddress() { return ""; }

    // The package's native device-address call (empty off the device).
    protected static string NativeDeviceAddress()
    {
        return DevicePlatform.IsDevice ? _analyticsPackageDeviceAddress() ?? "" : "";
    }

    // The session of the application identifier; the package keeps no
    // service connection here, so the start is written to the engine log.
    public void StartSession(long appId)
    {
        sessionAppId = appId;
        Debug.Log("analytics package: session " + appId.ToString(CultureInfo.InvariantCulture));
    }

    public long SessionAppId { get { return sessionAppId; } }

    // The user-information report: age, gender and location texts, any of
    // them empty.
    public void ReportUserInfo(string age, string gender, string location)
    {
        Debug.Log("analytics package: user information [" + (age ?? "") + "|" + (gender ?? "") + "|" + (location ?? "") + "]");
    }

    // Copies each of the package's messages to the engine log.
    public bool CopyMessagesToLog
    {
        get { return copyToLog; }
        set
        {
            copyToLog = value;
            Debug.Log("analytics package: log copy " + (value ? "on" : "off"));
        }
    }

    long sessionAppId;
    bool copyToLog;

    // One transaction of quantity items, worth value in the one currency,
    // by the device's own user.
    public static void ReportTransaction(int id, string item, int quantity, double value)
    {
        Transaction transaction = new Transaction();
        transaction.id = id;
        transaction.item = item;
        transaction.quantity = quantity;
        transaction.value = value;
        if (transactions.Count == kKeptTransactions)
            transactions.RemoveAt(0);
        transactions.Add(transaction);
        Debug.Log("analytics package: transaction " + id.ToString(CultureInfo.InvariantCulture) + " item " + item +
                  " quantity " + quantity.ToString(CultureInfo.InvariantCulture) + " value " +
                  value.ToString("R", CultureInfo.InvariantCulture));
    }
}
