import QtQuick
import QtQuick.Templates as T
import VelkPos

// A tappable row of a list: a leading glyph, a title with an optional detail line, and a
// trailing text (money right-aligned in tabular figures).
T.ItemDelegate {
    id: row
    property string glyph
    property string title
    property string detail
    property string trailing
    property bool selected: false

    implicitHeight: Math.max(Theme.touch + Theme.grid, content.implicitHeight + 2 * Theme.grid)
    implicitWidth: 320
    focusPolicy: Qt.NoFocus

    // Read as its title; its press action does what a tap does.
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: [detail, trailing].filter(function(s) { return s.length > 0 }).join(", ")
    Accessible.selected: selected
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        color: row.selected ? Theme.colors.ThemeColor1 : Theme.colors.SurfaceColor
        Rectangle {
            anchors.fill: parent
            color: Theme.colors.PressedOverlay
            visible: row.down
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.colors.BorderColor
        }
    }

    contentItem: Item {
        id: content
        implicitHeight: texts.implicitHeight
        IconText {
            id: lead
            visible: row.glyph.length > 0
            glyph: row.glyph
            width: visible ? 32 : 0
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            anchors.left: lead.right
            anchors.leftMargin: 2 * Theme.grid
            anchors.right: tail.left
            anchors.rightMargin: Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                text: row.title
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: text.length > 0
                text: row.detail
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            id: tail
            anchors.right: parent.right
            anchors.rightMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            text: row.trailing
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignRight
        }
    }
}
