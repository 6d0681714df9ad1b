#include "crosspromo/CrossPromoDraw.h"

#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
int s_Layer = 0;
int s_DialogLayer = 0;

// The login dialog: the screen dimmed under a white panel with a title bar
// in the social network's blue, the close button on it.
const ViewColor kDialogDim{0, 0, 0, 0.55f};
const ViewColor kDialogPanel{1, 1, 1, 1};
const ViewColor kDialogTitleBar{0.2314f, 0.3490f, 0.5961f, 1};
const ViewColor kDialogTitleText{1, 1, 1, 1};
const ViewFont kDialogTitleFont{14.0f, true};
const float kDialogTitleHeight = 33.0f;
const ViewColor kSpinnerColor{0.45f, 0.45f, 0.45f, 1};

// The standard texts of the list's cells: a bold title and a smaller
// description, as a subtitle cell shows them.
const ViewFont kTitleFont{18.0f, true};
const ViewFont kSubtitleFont{14.0f, false};
const ViewFont kHeaderFont{17.0f, true};
const ViewColor kTitleColor{0, 0, 0, 1};
const ViewColor kSubtitleColor{0.3f, 0.3f, 0.33f, 1};
const ViewColor kHeaderColor{1, 1, 1, 1};
const ViewColor kHeaderBackground{0.42f, 0.46f, 0.55f, 0.92f};

// A picture of the module's resources, by its name with or without the
// resource prefix.
std::string Resource(const std::string& name)
{
    std::string file = name;
    const std::string prefix = kCrossPromoResourcePrefix;
    if (file.compare(0, prefix.size(), prefix) == 0)
        file = file.substr(prefix.size());
    return GetBundlePath() + "/Data/" + prefix + file;
}

void DrawCell(ViewCanvas& canvas, const ProductCellModel& cell, const CrossPromoRect& frame, const CrossPromoRect& table,
              bool tablet)
{
    if (!cell.backgroundImage.empty())
        canvas.Picture(Resource(cell.backgroundImage), frame);
    if (cell.reuseIdentifier == "PlaceholderCell")
    {
        // The standard layout's text: the cell's width less its margins, on
        // as many lines as it needs, in the middle of what the view shows of
        // the cell (a short view shows only its top).
        const float top = std::max(frame.y, table.y);
        const float bottom = std::min(frame.y + frame.height, table.y + table.height);
        ViewTextStyle style{kTitleFont, kTitleColor, cell.titleLines, kViewTextCenter, true};
        canvas.Text(cell.title, {frame.x + 10, top, frame.width - 20, std::max(0.0f, bottom - top)}, style);
        return;
    }
    const float titleHeight = ViewLineHeight(kTitleFont);
    ProductCellLayout layout = LayoutProductCell(frame.width, frame.height, titleHeight, tablet);
    auto at = [&](CrossPromoRect rect) {
        rect.x += frame.x;
        rect.y += frame.y;
        return rect;
    };
    if (!cell.icon.empty())
        canvas.PictureFitted(cell.icon, at(layout.image));
    canvas.Text(cell.title, at(layout.title), ViewTextStyle{kTitleFont, kTitleColor, layout.titleLines});
    canvas.Text(cell.subtitle, at(layout.subtitle), ViewTextStyle{kSubtitleFont, kSubtitleColor, layout.subtitleLines});
}

void DrawList(ViewCanvas& canvas)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    ProductListViewController& list = manager.productListViewController();
    const float width = canvas.Width(), height = canvas.Height();
    const std::string background = Resource("bg_repeat.png");
    const ViewPictureSize tile = canvas.PictureSize(background);
    if (tile.width > 0)
    {
        // The pattern repeats by hand: the picture's edges clamp.
        const float size = float(tile.width);
        for (float y = 0; y < height; y += size)
            for (float x = 0; x < width; x += size)
                canvas.Picture(background, {x, y, size, size});
    }
    const CrossPromoRect done = ProductListDoneButton(width);
    const float bar = done.height;
    const std::string top = Resource("list_bar.png");
    const ViewPictureSize barSize = canvas.PictureSize(top);
    if (barSize.width > 0)
    {
        // The bar's left part stretches; its done button keeps the button's
        // frame.
        const float buttonShare = float(barSize.width - 37) / float(barSize.width);
        canvas.PicturePart(top, {0, 0, done.x, bar}, 0, 0, buttonShare * 0.5f, 1);
        canvas.PicturePart(top, done, buttonShare, 0, 1, 1);
    }
    // The table below the bar, scrolled by the view layer's offset.
    const CrossPromoRect table{0, bar, width, height - bar};
    const bool tablet = manager.IsTablet();
    float y = bar - ProductListScrollOffset();
    for (int section = 0; section < list.numberOfSections() && y < height; ++section)
    {
        const std::string header = list.titleForHeader(section);
        if (!header.empty() && y + kProductListHeaderHeight > bar)
        {
            canvas.Clip(table);
            canvas.Fill({0, y, width, kProductListHeaderHeight}, kHeaderBackground);
            canvas.ClearClip();
            const CrossPromoRect text{10, y, width - 20, kProductListHeaderHeight};
            if (y >= bar)
                canvas.Text(header, text, ViewTextStyle{kHeaderFont, kHeaderColor, 1, kViewTextLeft, true});
        }
        y += kProductListHeaderHeight;
        for (int row = 0; row < list.numberOfRows(section) && y < height; ++row)
        {
            const CrossPromoRect frame{0, y, width, list.RowHeight()};
            y += frame.height;
            if (frame.y + frame.height <= bar)
                continue;
            const ProductCellModel cell = list.cellForRow(section, row);
            canvas.Clip(table);
            DrawCell(canvas, cell, frame, table, tablet);
            canvas.ClearClip();
        }
    }
}

// A turning spinner: twelve spokes whose brightness runs round once a
// second.
void DrawSpinner(ViewCanvas& canvas, float centerX, float centerY)
{
    const int spokes = 12;
    const int lead = int(std::floor(canvas.Time() * spokes)) % spokes;
    for (int i = 0; i < spokes; ++i)
    {
        const float angle = float(i) * 2.0f * 3.14159265f / float(spokes);
        const float x = centerX + 12.0f * std::cos(angle), y = centerY + 12.0f * std::sin(angle);
        // The leading spoke is the darkest; those behind it fade.
        const int age = (lead - i + spokes) % spokes;
        ViewColor color = kSpinnerColor;
        color.a = 1.0f - 0.8f * float(age) / float(spokes);
        canvas.Fill({x - 2.0f, y - 2.0f, 4.0f, 4.0f}, color);
    }
}

bool DialogShown()
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    return manager != nullptr && manager->fbLikeButtonOverlay().IsDialogShown();
}

void DrawLoginDialog(ViewCanvas& canvas)
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    if (manager == nullptr)
        return;
    FBLikeButton& like = manager->fbLikeButtonOverlay();
    const FBCustomLoginDialog* dialog = like.Dialog();
    const LoginCloseButton* close = like.CloseButton();
    if (dialog == nullptr || close == nullptr)
        return;
    const float width = canvas.Width(), height = canvas.Height();
    canvas.Fill({0, 0, width, height}, kDialogDim);
    const CrossPromoRect panel = LoginDialogFrame(width, height);
    canvas.Fill(panel, kDialogPanel);
    canvas.Fill({panel.x, panel.y, panel.width, kDialogTitleHeight}, kDialogTitleBar);
    const CrossPromoRect closeFrame = LoginDialogCloseButton(width, height);
    const float titleX = closeFrame.x + closeFrame.width + 8.0f;
    canvas.Text("Log in", {titleX, panel.y, panel.x + panel.width - titleX - 8.0f, kDialogTitleHeight},
                ViewTextStyle{kDialogTitleFont, kDialogTitleText, 1, kViewTextLeft, true});
    // The page: the module's picture of a login page once one has loaded,
    // the spinner while one loads.
    const CrossPromoRect page{panel.x + 8.0f, panel.y + kDialogTitleHeight + 8.0f, panel.width - 16.0f,
                              panel.height - kDialogTitleHeight - 16.0f};
    canvas.Clip(page);
    if (!dialog->webView().loadedAddress().empty())
        canvas.PictureFitted(Resource("login_page.png"), page);
    canvas.ClearClip();
    if (dialog->spinnerShown())
        DrawSpinner(canvas, page.x + page.width * 0.5f, page.y + page.height * 0.5f);
    // The close button: its title colour (white while a finger is on it)
    // fills its frame, the cross drawn in the bar's blue.
    const float* title = close->highlighted ? close->highlightedTitleColor : close->normalTitleColor;
    canvas.Fill(closeFrame, ViewColor{title[0], title[1], title[2], title[3]});
    canvas.Text("X", closeFrame,
                ViewTextStyle{ViewFont{close->fontSize, close->boldSystemFont}, kDialogTitleBar, 1,
                              kViewTextCenter, true});
}

bool ButtonShown(const CrossSellManager& manager)
{
    const AnimatedButton& button = manager.overlayButton();
    return button.inView && !button.hidden && !button.images.empty();
}

bool LikeShown(const CrossSellManager& manager)
{
    const LikeView& like = manager.fbLikeButtonWebView();
    return like.inView && !like.hidden;
}

void Draw(ViewCanvas& canvas)
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    if (manager == nullptr)
        return;
    if (ButtonShown(*manager))
        canvas.Picture(Resource(manager->overlayButton().images.front()), manager->overlayButton().placement.frame);
    if (LikeShown(*manager))
        canvas.Picture(Resource("like_box.png"), manager->fbLikeButtonWebView().placement.frame);
    if (manager->productListViewController().IsPresented())
        DrawList(canvas);
}
} // namespace

bool CrossPromoViewsShown()
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    if (manager == nullptr)
        return false;
    return manager->productListViewController().IsPresented() || ButtonShown(*manager) || LikeShown(*manager);
}

void InstallCrossPromoDrawing()
{
    if (s_Layer == 0)
        s_Layer = AddPlatformViewLayer(kViewLayerModules, &CrossPromoViewsShown, &Draw);
    if (s_DialogLayer == 0)
        s_DialogLayer = AddPlatformViewLayer(kViewLayerModalDialogs, &DialogShown, &DrawLoginDialog);
}

void UninstallCrossPromoDrawing()
{
    if (s_Layer != 0)
        RemovePlatformViewLayer(s_Layer);
    s_Layer = 0;
    if (s_DialogLayer != 0)
        RemovePlatformViewLayer(s_DialogLayer);
    s_DialogLayer = 0;
}
