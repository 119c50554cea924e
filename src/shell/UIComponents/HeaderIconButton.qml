import QtQuick
import QtQuick.Templates as T
import VelkPos

// A button of the main header: a glyph with an optional label, on the header's colour. Children
// are laid over the face (a badge, a logo picture).
T.Button {
    id: control
    property string glyph
    property color textColor: Theme.colors.OnPrimaryText

    implicitHeight: Theme.touchMain - Theme.grid
    implicitWidth: Math.max(Theme.touchMain, face.implicitWidth + 3 * Theme.grid)
    focusPolicy: Qt.NoFocus
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined

    // Read by assistive technology as its text (an icon-only use names the icon's meaning with
    // Accessible.name); its press action does what a tap does.
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        radius: Theme.radius
        color: control.checked ? Theme.colors.PressedOverlay : "transparent"
        opacity: control.enabled ? 1 : 0.5
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.PressedOverlay
            visible: control.down
        }
    }

    contentItem: Item {
        implicitWidth: face.implicitWidth
        implicitHeight: face.implicitHeight
        Row {
            id: face
            anchors.centerIn: parent
            spacing: Theme.grid
            opacity: control.enabled ? 1 : 0.5
            IconText {
                visible: control.glyph.length > 0
                glyph: control.glyph
                size: 26
                color: control.textColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: text.length > 0
                text: control.text
                color: control.textColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
