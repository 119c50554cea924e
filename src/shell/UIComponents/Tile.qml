import QtQuick
import QtQuick.Templates as T
import VelkPos

// A large square action (home buttons, menu tiles): a glyph above a label, at least 64 px.
T.Button {
    id: tile
    property string glyph
    property color fillColor: Theme.colors.ThemeColorPrimary
    property color textColor: Theme.colors.OnPrimaryText
    property string badge

    implicitWidth: 160
    implicitHeight: 128
    focusPolicy: Qt.NoFocus

    // Read by assistive technology as its text (an icon-only use names the icon's meaning with
    // Accessible.name); its press action does what a tap does.
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        radius: Theme.radius * 1.5
        color: tile.enabled ? tile.fillColor : Theme.colors.DisabledColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.PressedOverlay
            visible: tile.down
        }
        Badge {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.grid
            text: tile.badge
        }
    }

    contentItem: Item {
        implicitWidth: face.implicitWidth
        implicitHeight: face.implicitHeight
        Column {
            id: face
            spacing: Theme.grid
            anchors.centerIn: parent
            IconText {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.glyph.length > 0
                glyph: tile.glyph
                size: 40
                color: tile.textColor
            }
            Text {
                width: tile.width - 2 * Theme.grid
                horizontalAlignment: Text.AlignHCenter
                text: tile.text
                color: tile.textColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
