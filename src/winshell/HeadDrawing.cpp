#include "winshell/HeadDrawing.h"

#include "shell/effects/PngPixels.h"
#include "skin/HeadPixels.h"
#include "winshell/PictureCodec.h"

namespace tavrin::winshell {

std::string DrawHeadPng(std::string_view skinBytes, int size) {
    // The head is drawn from straight alpha, as the skin's file holds it.
    Picture skin = DecodePicture(skinBytes, false);
    if (skin.Empty()) {
        return {};
    }
    // Picture's pixels are B, G, R, A in memory: 0xAARRGGBB as numbers, the head's layout.
    ArgbPixels pixels{skin.width, skin.height, std::move(skin.pixels)};
    ArgbPixels head = DrawHeadPixels(pixels, size);
    Picture drawn;
    drawn.width = head.width;
    drawn.height = head.height;
    drawn.pixels = std::move(head.pixels);
    // Written by our own PNG writer: the window reads it back without the imaging component.
    return WritePngPixels(drawn, true);
}

}  // namespace tavrin::winshell
