// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The display elements as plain data. The tuning code writes these properties and reads them
// back; the window observes the writes and repaints what changed. Nothing here knows about Qt.

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

namespace colours {
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb green{0, 255, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb magenta{255, 0, 255};
inline constexpr Rgb pink{255, 128, 255};
inline constexpr Rgb paleYellow{255, 255, 128};
} // namespace colours

// A rectangle in whole twips: left, top, width, height on the element's container.
struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const TwipRect&, const TwipRect&) = default;
};

// Line end points are single-precision twips; the marker's x carries a fraction.
struct LineEnds
{
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    friend constexpr bool operator==(const LineEnds&, const LineEnds&) = default;
};

// Every face uses one sans-serif family; only size and style differ.
struct FontSpec
{
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    friend constexpr bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Alignment { Left, Centre, Right };
enum class BackStyle { Opaque, Transparent };
enum class BorderStyle { None, Single };
enum class Figure { Rectangle, Circle };

enum class ElementKind { Panel, TextBox, Label, Line, Shape, Image, Button, Timer };

class Element;

// Told before and after every write that changes a property. Writing a value the property
// already holds is not a change and is not reported.
class ElementObserver
{
public:
    virtual void elementChanging(const Element& element) = 0;
    virtual void elementChanged(const Element& element) = 0;

protected:
    ~ElementObserver() = default;
};

class Element
{
public:
    Element(std::string_view name, ElementKind kind) : m_name(name), m_kind(kind) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element() = default;

    const std::string& name() const { return m_name; }
    ElementKind kind() const { return m_kind; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { assign(m_visible, visible); }

    void setObserver(ElementObserver* observer) { m_observer = observer; }

protected:
    template <typename T, typename V> void assign(T& property, const V& value)
    {
        if (property == value)
            return;
        if (m_observer)
            m_observer->elementChanging(*this);
        property = value;
        if (m_observer)
            m_observer->elementChanged(*this);
    }

private:
    std::string m_name;
    ElementKind m_kind;
    bool m_visible = true;
    ElementObserver* m_observer = nullptr;
};

// Elements that occupy a rectangle of whole twips on their container.
class BoxElement : public Element
{
public:
    BoxElement(std::string_view name, ElementKind kind, TwipRect box)
        : Element(name, kind), m_box(box)
    {}
    const TwipRect& box() const { return m_box; }
    void setLeft(int left) { assign(m_box, TwipRect{left, m_box.top, m_box.width, m_box.height}); }
    void setTop(int top) { assign(m_box, TwipRect{m_box.left, top, m_box.width, m_box.height}); }

private:
    TwipRect m_box;
};

struct LabelStyle
{
    FontSpec font{};
    BackStyle backStyle = BackStyle::Opaque;
    Rgb backColour = colours::grey;
    Rgb foreColour = colours::black;
    Alignment alignment = Alignment::Left;
};

class Label final : public BoxElement
{
public:
    Label(std::string_view name, TwipRect box, std::string_view caption, LabelStyle style)
        : BoxElement(name, ElementKind::Label, box), m_caption(caption), m_style(style)
    {}
    const std::string& caption() const { return m_caption; }
    const LabelStyle& style() const { return m_style; }

private:
    std::string m_caption;
    LabelStyle m_style;
};

class Line final : public Element
{
public:
    Line(std::string_view name, LineEnds ends, Rgb colour, int widthPixels)
        : Element(name, ElementKind::Line), m_ends(ends), m_colour(colour), m_width(widthPixels)
    {}
    const LineEnds& ends() const { return m_ends; }
    float x1() const { return m_ends.x1; }
    float y1() const { return m_ends.y1; }
    float x2() const { return m_ends.x2; }
    float y2() const { return m_ends.y2; }
    void setX1(float v) { assign(m_ends.x1, v); }
    void setY1(float v) { assign(m_ends.y1, v); }
    void setX2(float v) { assign(m_ends.x2, v); }
    void setY2(float v) { assign(m_ends.y2, v); }
    Rgb colour() const { return m_colour; }
    int widthPixels() const { return m_width; }

private:
    LineEnds m_ends;
    Rgb m_colour;
    int m_width;
};

class Shape final : public BoxElement
{
public:
    Shape(std::string_view name, TwipRect box, Figure figure, Rgb fill)
        : BoxElement(name, ElementKind::Shape, box), m_figure(figure), m_fill(fill)
    {}
    Figure figure() const { return m_figure; }
    Rgb fillColour() const { return m_fill; }

private:
    Figure m_figure;
    Rgb m_fill;
};

// The backlight picture box; which picture it shows is the window's business.
class Image final : public BoxElement
{
public:
    Image(std::string_view name, TwipRect box) : BoxElement(name, ElementKind::Image, box) {}
};

struct TextBoxStyle
{
    FontSpec font{};
    Alignment alignment = Alignment::Left;
    BorderStyle border = BorderStyle::Single;
};

class TextBox final : public BoxElement
{
public:
    TextBox(std::string_view name, TwipRect box, std::string_view text, TextBoxStyle style)
        : BoxElement(name, ElementKind::TextBox, box), m_text(text), m_style(style)
    {}
    const std::string& text() const { return m_text; }
    void setText(std::string_view text) { assign(m_text, text); }
    const TextBoxStyle& style() const { return m_style; }

private:
    std::string m_text;
    TextBoxStyle m_style;
};

class Button final : public BoxElement
{
public:
    Button(std::string_view name, TwipRect box, std::string_view caption)
        : BoxElement(name, ElementKind::Button, box), m_caption(caption)
    {}
    const std::string& caption() const { return m_caption; }

private:
    std::string m_caption;
};

class Panel final : public BoxElement
{
public:
    Panel(std::string_view name, TwipRect box, Rgb back)
        : BoxElement(name, ElementKind::Panel, box), m_back(back)
    {}
    Rgb backColour() const { return m_back; }

private:
    Rgb m_back;
};

// The poll timer's switch. The window starts and stops its real timer to follow Enabled.
class Timer final : public Element
{
public:
    Timer(std::string_view name, int intervalMs)
        : Element(name, ElementKind::Timer), m_interval(intervalMs)
    {}
    int intervalMs() const { return m_interval; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { assign(m_enabled, enabled); }

private:
    int m_interval;
    bool m_enabled = false;
};
