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
    // A picture above the label in place of the glyph (a menu item's cached image).
    property url image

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
            Image {
                objectName: "tileImage"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.image.toString().length > 0
                source: tile.image
                width: tile.width - 2 * Theme.grid
                height: visible ? 40 : 0
                sourceSize.height: 80
                fillMode: Image.PreserveAspectFit
                // A cached file of a few kilobytes: drawn with the tile, not a frame later.
                asynchronous: false
            }
            IconText {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.glyph.length > 0 && tile.image.toString().length === 0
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
                maximumLineCount: tile.image.toString().length > 0 ? 1 : 2
                elide: Text.ElideRight
            }
        }
    }
}
