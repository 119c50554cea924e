import QtQuick
import QtQuick.Templates as T
import VelkPos

// The terminal's button. kind: "primary" (filled with the theme's primary colour), "secondary"
// (the secondary colour), "plain" (surface with a border), "danger". `fillColor` and `textColor`
// override the kind's colours (a toast's accent, a home button's colour from the branch data).
// The press shows at once; at least 48 px high (64 px for a main action: `main: true`).
T.Button {
    id: control
    property string kind: "primary"
    property bool main: false
    property color fillColor: kind === "secondary" ? Theme.colors.ThemeColorSecondary
                        : kind === "plain" ? Theme.colors.SurfaceColor
                        : kind === "danger" ? Theme.colors.AlertText
                        : Theme.colors.ThemeColorPrimary
    property color textColor: kind === "secondary" ? Theme.colors.OnSecondaryText
                             : kind === "plain" ? Theme.colors.PrimaryTextColor
                             : kind === "danger" ? Theme.WhiteBrush
                             : Theme.colors.OnPrimaryText
    property string glyph
    // The outline of a "plain" button (a modifier button marks its group's colour with it).
    property color borderColor: Theme.colors.BorderColor
    property int borderWidth: 1
    property int fontSize: main ? Theme.fontTitle : Theme.fontBody

    implicitWidth: Math.max(main ? Theme.touchMain : Theme.touch, contentItem.implicitWidth + 4 * Theme.grid)
    implicitHeight: main ? Theme.touchMain : Theme.touch
    focusPolicy: Qt.NoFocus

    // Read by assistive technology as its text (an icon-only use names the icon's meaning with
    // Accessible.name); its press action does what a tap does.
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        radius: Theme.radius
        color: control.enabled ? control.fillColor : Theme.colors.DisabledColor
        border.color: control.kind === "plain" ? control.borderColor : "transparent"
        border.width: control.kind === "plain" ? control.borderWidth : 0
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
            spacing: Theme.grid
            anchors.centerIn: parent
            IconText {
                visible: control.glyph.length > 0
                glyph: control.glyph
                size: control.fontSize + 6
                color: control.textColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                visible: text.length > 0
                color: control.textColor
                font.pixelSize: control.fontSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
