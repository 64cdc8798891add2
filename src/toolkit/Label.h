#pragma once
#include <QColor>
#include <QString>

#include "toolkit/Control.h"

class QLabel;

namespace tk {

class LabelWidget;

// A line of text on the face of its parent, transparent unless given a
// background. Sized to its text (AutoSize, the default) or of fixed size,
// then optionally wrapped at word boundaries.
class TLabel : public TControl {
public:
    TLabel(TComponent* Owner, TWinControl* Parent, std::string Name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wordWrap);

    void SetBold(bool bold);
    // A font of its own: family and character height in pixels.
    void SetFont(const QString& family, int pixelHeight);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    // The text in the palette's colour for links, whatever the palette is
    // (a dark one included) and when it changes.
    void SetLinkColor();
    // Paints the parent's face colour behind the text instead of nothing.
    void SetFaceBackground();
    // The pointing hand over the label, as over a link.
    void SetHandCursor();
    // Shown when the mouse rests on the label.
    QString Hint() const;
    void SetHint(const QString& hint);
    // Acts as if the user had clicked it.
    void Click();

    TNotifyEvent OnClick;

protected:
    void BoundsSet() override;

private:
    LabelWidget* label_;
    bool autoSize_ = true;
};

// The system's colour for text in windows.
QColor WindowTextColor();

} // namespace tk
