/*
 * Holds where a picture lies in the logo and at what percentage, and builds the logo-sized picture
 * from that. The position is in logo dots and the size is kept unscaled; Scaled applies the
 * percentage. OnSurface and composeInto both start from Scaled, so the two agree on the rectangle.
 * One template serves dots and greys alike.
 */
#include "ImgPlacement.h"

#include <algorithm>

int ImgZoomIn(int scale)
{
    // The cap matters when the last step would overshoot the limit; a scale already at or beyond
    // it comes back unchanged.
    return ImgCanZoomIn(scale) ? std::min(scale + IMG_SCALE_STEP, IMG_SCALE_MAX) : scale;
}

int ImgZoomOut(int scale)
{
    return ImgCanZoomOut(scale) ? std::max(scale - IMG_SCALE_STEP, IMG_SCALE_MIN) : scale;
}

bool ImgCanZoomIn(int scale)
{
    return scale < IMG_SCALE_MAX;
}

bool ImgCanZoomOut(int scale)
{
    return scale > IMG_SCALE_MIN;
}

void CImgPlacement::Reset(int pictureWidth, int pictureHeight)
{
    // Only position and size are set; the scale stays as it was.
    m_left = 0;
    m_top = 0;
    m_width = pictureWidth;
    m_height = pictureHeight;
}

void CImgPlacement::MoveBy(int dx, int dy)
{
    m_left += dx;
    m_top += dy;
}

ImgRect CImgPlacement::Scaled() const
{
    // Division drops the fraction: 33 at 50 percent is 16, and 1 becomes 0, which composeInto
    // treats as nothing to draw.
    return {m_left, m_top, m_width * m_scale / 100, m_height * m_scale / 100};
}

ImgRect CImgPlacement::OnSurface() const
{
    ImgRect r = Scaled();
    r.left += IMG_MARGIN;
    r.top += IMG_MARGIN;
    return r;
}

namespace {

// The picture's pixel of each logo dot it covers, into a logo of `white`.
template <typename Picture, typename Pixels>
Picture composeInto(const Picture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight,
                    uint8_t white, Pixels Picture::*pixels)
{
    Picture logo;
    logo.width = std::max(logoWidth, 0);
    logo.height = std::max(logoHeight, 0);
    (logo.*pixels).assign(static_cast<size_t>(logo.width) * static_cast<size_t>(logo.height), white);
    const ImgRect r = placement.Scaled();
    // Also keeps zero out of the divisions below; the result is then a blank logo.
    if (picture.width < 1 || picture.height < 1 || r.width < 1 || r.height < 1)
        return logo;
    // Only the dots of the logo that the scaled picture covers.
    const int x0 = std::max(r.left, 0), x1 = std::min(r.left + r.width, logo.width);
    // A picture at left -10 starts at logo column 0 but reads from its scaled column 10, so the
    // part outside is cropped. One wholly outside leaves an empty range.
    const int y0 = std::max(r.top, 0), y1 = std::min(r.top + r.height, logo.height);
    for (int y = y0; y < y1; ++y) {
        // Widened to 64 bits because the product can exceed an int. A picture 100 high drawn 50
        // high takes row 20 for logo row 10; as y - r.top stays below r.height, sy stays below the
        // picture's height.
        const int sy = static_cast<int>(static_cast<int64_t>(y - r.top) * picture.height / r.height);
        for (int x = x0; x < x1; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x - r.left) * picture.width / r.width);
            (logo.*pixels)[static_cast<size_t>(y) * static_cast<size_t>(logo.width) + static_cast<size_t>(x)] =
                (picture.*
                 pixels)[static_cast<size_t>(sy) * static_cast<size_t>(picture.width) + static_cast<size_t>(sx)];
        }
    }
    return logo;
}

}  // namespace

CMonoPicture ComposeLogo(const CMonoPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight)
{
    // Blank paper is 0 among dots, where 1 prints, but 255 among greys, hence the different fill
    // in the two overloads.
    return composeInto(picture, placement, logoWidth, logoHeight, 0, &CMonoPicture::black);
}

CGreyPicture ComposeLogo(const CGreyPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight)
{
    return composeInto(picture, placement, logoWidth, logoHeight, 255, &CGreyPicture::grey);
}
