// picture_fit.h - where the 4:3 picture goes in a window of any shape.
#pragma once

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle that fits `windowWidth` x `windowHeight`,
// centred; the rest of the window is the black border.
inline PictureRect fitPicture43(int windowWidth, int windowHeight) {
    PictureRect rect{0, 0, windowWidth, windowHeight};
    if (static_cast<long>(windowWidth) * 3 > static_cast<long>(windowHeight) * 4) {
        rect.width = windowHeight * 4 / 3;
        rect.x = (windowWidth - rect.width) / 2;
    } else {
        rect.height = windowWidth * 3 / 4;
        rect.y = (windowHeight - rect.height) / 2;
    }
    return rect;
}
