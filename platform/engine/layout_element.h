#pragma once

#include "platform/engine/reflection.h"
#include "platform/engine/component.h"
#include "platform/engine/type.h"

namespace engine {

// What a UI element tells the layout system about its size. A value of -1 means "no opinion".
// calculateLayoutInput* run before the sizes of that axis are read.
class ILayoutElement {
    ENGINE_INTERFACE(ILayoutElement)
public:
    virtual ~ILayoutElement() = default;
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

// A component that can take its node out of its parent group's layout. A node with ignorers is
// laid out when at least one of them does not ignore layout.
class ILayoutIgnorer {
    ENGINE_INTERFACE(ILayoutIgnorer)
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

// engine::LayoutElement: sizes a node asks of the layout groups and fitters above it, overriding
// what its graphics report (layout priority 1 against their 0). A size of -1 (the default) states
// no opinion; ignoreLayout takes the node out of its parent group's layout. Changes mark the
// layout for rebuilding.
class LayoutElement final : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
    ENGINE_OBJECT(LayoutElement)
public:
    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<LayoutElement>& table);

    bool ignoreLayout() const override { return m_ignoreLayout; }
    void setIgnoreLayout(bool value) { change(m_ignoreLayout, value); }
    float minWidth() const override { return m_minWidth; }
    void setMinWidth(float value) { change(m_minWidth, value); }
    float minHeight() const override { return m_minHeight; }
    void setMinHeight(float value) { change(m_minHeight, value); }
    float preferredWidth() const override { return m_preferredWidth; }
    void setPreferredWidth(float value) { change(m_preferredWidth, value); }
    float preferredHeight() const override { return m_preferredHeight; }
    void setPreferredHeight(float value) { change(m_preferredHeight, value); }
    float flexibleWidth() const override { return m_flexibleWidth; }
    void setFlexibleWidth(float value) { change(m_flexibleWidth, value); }
    float flexibleHeight() const override { return m_flexibleHeight; }
    void setFlexibleHeight(float value) { change(m_flexibleHeight, value); }
    int layoutPriority() const override { return m_layoutPriority; }
    void setLayoutPriority(int value) { change(m_layoutPriority, value); }

    void onEnable() override { setDirty(); }
    void onDisable() override { setDirty(); }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    template <class T>
    void change(T& member, T value) {
        if (member == value)
            return;
        member = value;
        setDirty();
    }
    void setDirty();

    bool m_ignoreLayout = false;
    float m_minWidth = -1;
    float m_minHeight = -1;
    float m_preferredWidth = -1;
    float m_preferredHeight = -1;
    float m_flexibleWidth = -1;
    float m_flexibleHeight = -1;
    int m_layoutPriority = 1;
};

} // namespace engine
