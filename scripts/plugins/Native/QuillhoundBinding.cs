// The scripts' road to the cross-promotion module: the promotion button and
// its product list, the social like overlay, and the social log-in query
// and log-out. Corners are 0 top left, 1 top right, 2 bottom left and 3
// bottom right. The module exists only in the device player, so every
// operation asks the device query first and does nothing elsewhere (the
// log-in query then answers false).
using System.Runtime.InteropServices;

public static class QuillhoundBinding
{
    [DllImport("__Internal")] static extern void _showButton(int corner);
    [DllImport("__Internal")] static extern void _hideButton();
    [DllImport("__Internal")] static extern void _initCrossSell();
    [DllImport("__Internal")] static extern void _openCrossPromo();
    [DllImport("__Internal")] static extern void _showFBLikeButton(int corner);
    [DllImport("__Internal")] static extern void _hideFBLikeButton();
    [DllImport("__Internal")] static extern bool _isFBLoggedIn();
    [DllImport("__Internal")] static extern void _FBLogOut();

    public static void showButton(int corner)
    {
        if (DevicePlatform.IsDevice)
            _showButton(corner);
    }

    public static void hideButton()
    {
        if (DevicePlatform.IsDevice)
            _hideButton();
    }

    // Fetches the maker's catalogue.
    public static void initCrossSell()
    {
        if (DevicePlatform.IsDevice)
            _initCrossSell();
    }

    // As if the promotion button had been tapped: the product list opens.
    public static void openCrossPromo()
    {
        if (DevicePlatform.IsDevice)
            _openCrossPromo();
    }

    public static void showFBLikeButton(int corner)
    {
        if (DevicePlatform.IsDevice)
            _showFBLikeButton(corner);
    }

    public static void hideFBLikeButton()
    {
        if (DevicePlatform.IsDevice)
            _hideFBLikeButton();
    }

    public static bool isFBLoggedIn()
    {
        return DevicePlatform.IsDevice && _isFBLoggedIn();
    }

    public static void FBLogOut()
    {
        if (DevicePlatform.IsDevice)
            _FBLogOut();
    }
}
