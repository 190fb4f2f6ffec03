#pragma once
// The picture dialog's rules without widgets: the zoom steps and limits, where
// the picture lies in the logo at a scale, and the logo-sized result of a
// black-and-white picture placed and scaled in it.

#include <cstddef>
#include <cstdint>
#include <vector>

// Scale of the picture, in percent.
constexpr int IMG_SCALE_MIN = 10;
constexpr int IMG_SCALE_MAX = 200;
constexpr int IMG_SCALE_STEP = 5;
constexpr int IMG_SCALE_DEFAULT = 100;
// Gap around the logo area on the drawing surface, in pixels.
constexpr int IMG_MARGIN = 20;

// One step larger or smaller; a scale at (or past) its limit stays.
int ImgZoomIn(int scale);
int ImgZoomOut(int scale);
bool ImgCanZoomIn(int scale);
bool ImgCanZoomOut(int scale);

struct ImgRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// The picture's place in the logo: its top-left corner in logo dots, its size
// in pixels and the scale. Moving is in dots, whatever the scale.
class CImgPlacement {
public:
    void Reset(int pictureWidth, int pictureHeight);
    void MoveBy(int dx, int dy);
    void SetScale(int scale) { m_scale = scale; }
    int Scale() const { return m_scale; }
    // The scaled picture in logo dots (sizes cut to whole dots).
    ImgRect Scaled() const;
    // The same on the drawing surface, the logo area starting at the margin.
    ImgRect OnSurface() const;
    int Left() const { return m_left; }
    int Top() const { return m_top; }

private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_scale = IMG_SCALE_DEFAULT;
};

// A black-and-white picture, one byte per pixel (1 black, 0 white), rows top
// first.
struct CMonoPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> black;
    bool At(int x, int y) const
    {
        return black[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
    }
};

// A picture in grey levels, one byte per pixel (0 black, 255 white), rows
// top first: a picture file as read, before it becomes dots (ImgDots.h).
struct CGreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;
    uint8_t At(int x, int y) const
    {
        return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The logo-sized result: white where the picture does not lie, the picture
// scaled into its place (nearest pixel) and cut at the logo's edges. An empty
// picture gives a white logo.
CMonoPicture ComposeLogo(const CMonoPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight);
CGreyPicture ComposeLogo(const CGreyPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight);
