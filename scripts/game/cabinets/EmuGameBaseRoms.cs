// The cabinet's ROM folder and the loading of a title's ROM set: each image
// of the set is read from its file and handed to the driver's loader for its
// role, or, once a file cannot be read, every image comes from the
// application's resources. Every image that is missing, empty, a folder,
// unreadable or of the wrong length for its role is named in the log with its
// role and the reason, and the first of them is kept for the notice the
// cabinet's screen shows when the set is refused.
using System;
using System.IO;
using DovedArizez;

// How an image's length is held against the size of its role's image on
// the board: exactly that size; any length from 1 byte up to it (the board
// takes a shorter image and leaves the rest of its area clear); that size
// and more (the board reads only the size); or any length from 1 byte (the
// board reads at most the size).
public enum RomLengthRule { Exactly, AtMost, AtLeast, Any }

// One image of a title's ROM set: its file in the ROM folder, what it holds
// (for the log), its resource name, the driver's loader and the length the
// board takes.
public class RomRole
{
    public readonly string file;
    public readonly string what;
    public readonly string resource;
    public readonly EmuGameBase.RomImageLoader loader;
    public readonly int size;
    public readonly RomLengthRule rule;

    public RomRole(string file, string what, string resource, EmuGameBase.RomImageLoader loader, int size,
                   RomLengthRule rule)
    {
        this.file = file;
        this.what = what;
        this.resource = resource;
        this.loader = loader;
        this.size = size;
        this.rule = rule;
    }

    public bool Accepts(long length)
    {
        switch (rule)
        {
            case RomLengthRule.AtMost: return length >= 1 && length <= size;
            case RomLengthRule.AtLeast: return length >= size;
            case RomLengthRule.Any: return length >= 1;
            default: return length == size;
        }
    }

    // What the role takes, for the log: "exactly 65536 bytes".
    public string Takes()
    {
        switch (rule)
        {
            case RomLengthRule.AtMost: return "1 to " + size + " bytes";
            case RomLengthRule.AtLeast: return size + " bytes or more";
            case RomLengthRule.Any: return "1 byte or more, of which the board reads up to " + size;
            default: return "exactly " + size + " bytes";
        }
    }
}

public partial class EmuGameBase
{
    const string kSandboxFolder = "/Documents";
    const string kRomFolder = "/Roms/";
    const long kMaxRomFileBytes = 32L * 1024 * 1024;

    // Why an image of the set was not taken, in the log and on the screen.
    const string kMissing = "missing";
    const string kEmpty = "empty";
    const string kFolder = "a folder";
    const string kWrongLength = "the wrong length";
    const string kUnreadable = "unreadable";
    const string kRefused = "refused by the board";

    // The first image of the set that was not taken and why, in a few words
    // ("rom.bin", "missing"); null while every image was taken.
    public string romSetProblemFile;
    public string romSetProblem;

    public static string GetSandboxRoot()
    {
        string data = Application.dataPath;
        DirectoryInfo parent = Directory.GetParent(Path.GetFullPath(data));
        DirectoryInfo root = parent != null ? parent.Parent : null;
        return (root != null ? root.FullName : (parent != null ? parent.FullName : data)) + kSandboxFolder;
    }

    public string GetRomFolder() { return GetSandboxRoot() + kRomFolder + gameId; }

    public static byte[] ReadRomFile(string path)
    {
        using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Read))
        {
            long length = file.Length;
            if (length > kMaxRomFileBytes)
                throw new FileNotFoundException("ROM file too large: " + path);
            byte[] data = new byte[length];
            int at = 0;
            while (at < data.Length)
            {
                int got = file.Read(data, at, data.Length - at);
                if (got <= 0)
                    throw new EndOfStreamException("ROM file ended early: " + path);
                at += got;
            }
            return data;
        }
    }

    // A driver's loader of one ROM image: the bytes and their length in,
    // non-zero when the board accepted them.
    public delegate int RomImageLoader(byte[] data, int length);

    // What reading one ROM file gave: its bytes, or, when it could not be
    // read, why (a file that cannot be read sends the set to the resources);
    // a readable file too large to read whole has no bytes but its length.
    struct RomFileRead
    {
        public byte[] data;
        public long length;
        public string unreadable;
        public string detail;
    }

    // Reads a ROM file without raising. An entry that is not a file with
    // bytes in it is never opened: a folder is reported as one, and an entry
    // of no length (an empty file, or a pipe or device, whose reading could
    // wait forever) is read as empty.
    static RomFileRead ReadRomEntry(string path)
    {
        RomFileRead read = new RomFileRead();
        try
        {
            if (Directory.Exists(path))
            {
                read.unreadable = kFolder;
                return read;
            }
            FileInfo info = new FileInfo(path);
            if (info.Exists)
            {
                read.length = info.Length;
                if (read.length == 0)
                {
                    read.data = new byte[0];
                    return read;
                }
                if (read.length > kMaxRomFileBytes)
                    return read;
            }
            read.data = ReadRomFile(path);
            read.length = read.data.Length;
        }
        catch (FileNotFoundException)
        {
            read.unreadable = kMissing;
        }
        catch (DirectoryNotFoundException)
        {
            read.unreadable = kMissing;
        }
        catch (Exception e)
        {
            read.unreadable = kUnreadable;
            read.detail = e.Message;
        }
        return read;
    }

    // The state of a ROM file from its folder entry alone (nothing is read):
    // null for a file whose length suits its role.
    static string RomEntryProblem(string path, RomRole role, out string detail)
    {
        detail = null;
        try
        {
            if (Directory.Exists(path))
                return kFolder;
            FileInfo info = new FileInfo(path);
            if (!info.Exists)
                return kMissing;
            if (info.Length == 0)
                return kEmpty;
            if (!role.Accepts(info.Length))
            {
                detail = info.Length + " bytes, its role takes " + role.Takes();
                return kWrongLength;
            }
            return null;
        }
        catch (Exception e)
        {
            detail = e.Message;
            return kUnreadable;
        }
    }

    // Logs one image that was not taken, with its file or resource, its role
    // and the reason, and keeps the first such image for the screen.
    void ReportRomProblem(string title, string source, RomRole role, string reason, string detail)
    {
        Debug.LogError(title + ": ROM image " + source + " (" + role.what + ") is " + reason +
                       (string.IsNullOrEmpty(detail) ? "" : ": " + detail));
        if (romSetProblem == null)
        {
            romSetProblemFile = role.file;
            romSetProblem = ShortReason(reason);
        }
    }

    // The reason in the few words the screen has room for.
    static string ShortReason(string reason)
    {
        if (reason == kWrongLength)
            return "wrong length";
        if (reason == kRefused)
            return "refused";
        return reason;
    }

    // Hands one image over to its loader while ok holds (ok = the loader's
    // answer). An image the board does not take is reported with the reason
    // its length gives, or as refused; an image of another length than the
    // role's that the board takes is reported as a warning with both
    // lengths. An image read after the set was refused is still checked
    // against its role. Returns ok.
    bool HandOverRom(bool ok, string title, string source, RomRole role, byte[] data, long length)
    {
        string reason = null, detail = null;
        if (length == 0)
            reason = kEmpty;
        else if (data == null)
        {
            reason = kWrongLength;
            detail = length + " bytes, more than the " + kMaxRomFileBytes + " a ROM file may have";
        }
        else if (!role.Accepts(length))
        {
            reason = kWrongLength;
            detail = length + " bytes, its role takes " + role.Takes();
        }
        if (!ok || data == null)
        {
            if (reason != null)
                ReportRomProblem(title, source, role, reason, detail);
            return false;
        }
        if (role.loader(data, data.Length) == 0)
        {
            ReportRomProblem(title, source, role, reason != null ? reason : kRefused,
                             reason != null ? detail : data.Length + " bytes");
            return false;
        }
        if (data.Length != role.size)
            Debug.LogWarning(title + ": ROM image " + source + " (" + role.what + ") has " + data.Length +
                             " bytes where the board's image has " + role.size + "; the board took it");
        return true;
    }

    // Offers a title's ROM images to their loaders in order: the files of the
    // ROM folder, or, once a file cannot be read, every image from the
    // application's resources instead. ok chains through the images: a
    // missing or refused image leaves it false and no later one is offered
    // (the files are still read and checked). Returns ok.
    public bool LoadRomSet(bool ok, RomRole[] roles)
    {
        string title = GetType().Name;
        string folder = GetRomFolder();
        romSetProblemFile = null;
        romSetProblem = null;
        if (!Directory.Exists(folder))
            Debug.LogError(title + ": there is no ROM folder " + folder);
        int unreadable = -1;
        string why = null;
        for (int i = 0; i < roles.Length && unreadable < 0; ++i)
        {
            string path = folder + "/" + roles[i].file;
            RomFileRead read = ReadRomEntry(path);
            if (read.unreadable != null)
            {
                ReportRomProblem(title, path, roles[i], read.unreadable, read.detail);
                unreadable = i;
                why = read.unreadable;
                continue;
            }
            ok = HandOverRom(ok, title, path, roles[i], read.data, read.length);
        }
        if (unreadable < 0)
            return ok;

        // The files after the unreadable one are not read; their entries
        // still tell what else the set lacks.
        for (int i = unreadable + 1; i < roles.Length; ++i)
        {
            string path = folder + "/" + roles[i].file;
            string detail;
            string problem = RomEntryProblem(path, roles[i], out detail);
            if (problem != null)
                ReportRomProblem(title, path, roles[i], problem, detail);
        }
        Debug.LogError(title + ": cannot read the ROM files in " + folder + " (" + roles[unreadable].file + " is " + why +
                       "), taking the images from the resources");
        for (int i = 0; i < roles.Length; ++i)
        {
            TextAsset asset = Resources.Load(roles[i].resource, typeof(TextAsset)) as TextAsset;
            byte[] data = asset ? asset.bytes : null;
            if (data == null)
            {
                Debug.LogError(title + ": no ROM resource " + roles[i].resource);
                ok = false;
                continue;
            }
            ok = HandOverRom(ok, title, "resource " + roles[i].resource, roles[i], data, data.Length);
        }
        return ok;
    }

    // The image of a role from the application's resources, or null.
    public byte[] ReadRomResource(string resourceName)
    {
        TextAsset asset = Resources.Load(resourceName, typeof(TextAsset)) as TextAsset;
        if (!asset)
        {
            Debug.LogError(gameId + ": no ROM resource " + resourceName);
            return null;
        }
        return asset.bytes;
    }
}
