#include "facepanel.h"

#include "dialface.h"

#include <QPaintEvent>
#include <QPainter>

using namespace facepaint;

namespace {

bool isDrawn(const Element& element)
{
    switch (element.kind()) {
    case ElementKind::Label:
    case ElementKind::Line:
    case ElementKind::Shape:
    case ElementKind::Image:
        return true;
    default:
        return false;
    }
}

QRect drawnArea(const Element& element)
{
    return element.visible() ? toPixels(paintBounds(element)) : QRect();
}

} // namespace

FacePanel::FacePanel(DialFace& face, QWidget* parent)
    : QWidget(parent), m_face(face), m_backlight(QStringLiteral(":/backlight.jpg"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    const TwipRect& box = face.panel().box();
    setFixedSize(qRound(box.width / twipsPerPixel), qRound(box.height / twipsPerPixel));

    const auto stack = face.stack();
    m_captions.resize(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i]->kind() == ElementKind::Label)
            m_captions[i] = layoutCaption(static_cast<const Label&>(*stack[i]));
    }
}

void FacePanel::elementChanging(const Element& element)
{
    if (isDrawn(element))
        m_drawnBefore.try_emplace(&element, drawnArea(element));
}

void FacePanel::flush()
{
    for (const auto& [element, before] : m_drawnBefore) {
        const QRect after = drawnArea(*element);
        if (!before.isNull())
            update(before);
        if (!after.isNull() && after != before)
            update(after);
    }
    m_drawnBefore.clear();
}

void FacePanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    const QRectF dirty(QPointF(event->rect().topLeft()) * twipsPerPixel,
                       QSizeF(event->rect().size()) * twipsPerPixel);

    const Panel& panel = m_face.panel();
    paintPanel(painter, QRectF(0, 0, panel.box().width, panel.box().height),
               toColour(panel.backColour()));

    const auto stack = m_face.stack();
    for (std::size_t i = stack.size(); i-- > 0;) {
        const Element& element = *stack[i];
        if (element.visible() && paintBounds(element).intersects(dirty))
            paintElement(painter, i);
    }
}

void FacePanel::paintElement(QPainter& painter, std::size_t index) const
{
    const Element& element = *m_face.stack()[index];
    switch (element.kind()) {
    case ElementKind::Label:
        paintLabel(painter, static_cast<const Label&>(element), m_captions[index]);
        break;
    case ElementKind::Line:
        paintLine(painter, static_cast<const Line&>(element));
        break;
    case ElementKind::Shape:
        paintShape(painter, static_cast<const Shape&>(element));
        break;
    case ElementKind::Image:
        paintImage(painter, static_cast<const Image&>(element), m_backlight);
        break;
    default:
        break;
    }
}
