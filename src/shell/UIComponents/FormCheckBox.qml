import QtQuick
import QtQuick.Templates as T
import VelkPos

// A check box with its text: the whole row is the touch target (at least 48 px high).
T.CheckBox {
    id: control
    implicitHeight: Theme.touch
    implicitWidth: box.width + Theme.grid + label.implicitWidth
    focusPolicy: Qt.NoFocus

    // Read as its text with its state; its press action toggles it as a tap does.
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: {
        if (!enabled)
            return
        toggle()
        toggled()
        clicked()
    }

    indicator: Rectangle {
        id: box
        width: 28
        height: 28
        anchors.verticalCenter: parent.verticalCenter
        radius: Theme.radius / 2
        color: control.checked ? Theme.colors.ThemeColorPrimary : Theme.colors.SurfaceColor
        border.color: control.checked ? Theme.colors.ThemeColorPrimary : Theme.colors.BorderColor
        border.width: 2
        IconText {
            anchors.centerIn: parent
            glyph: "\uF353"
            size: 18
            color: Theme.colors.OnPrimaryText
            visible: control.checked
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.PressedOverlay
            visible: control.down
        }
    }

    contentItem: Text {
        id: label
        leftPadding: box.width + Theme.grid
        text: control.text
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
