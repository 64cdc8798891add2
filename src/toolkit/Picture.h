#pragma once
#include <memory>
#include <string>

#include <QImage>
#include <QSize>

namespace imaging {
struct Image;
}

namespace tk {

// A picture held in memory, copied by value. Its size is the picture's own
// upright size, which is what it is laid out by; the pixels may be held at
// a reduced scale when the file was larger than any screen can show.
class TPicture {
public:
    TPicture() = default;
    // A picture of exactly the given pixels.
    explicit TPicture(QImage image);

    bool Empty() const { return image_.isNull(); }
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    QSize Size() const { return size_; }
    const QImage& Pixels() const { return image_; }
    // The picture resampled to `size` (antialiased when reduced).
    QImage Scaled(QSize size) const;

    // Loads the file at `path`, with the decoder its extension names (".jpg",
    // ".jpeg", ".png" or ".tga", in any letter case), upright. On failure it
    // throws an error whose message names the file and the reason, in
    // French, and the picture is left as it was.
    void LoadFromFile(const std::string& path);

private:
    QImage image_;
    QSize size_;
    // The decoded pixels, shared with image_ (which reads them in place),
    // when the picture came from a file; the resampling works on them.
    std::shared_ptr<const imaging::Image> decoded_;
};

} // namespace tk
