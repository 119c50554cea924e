import QtQuick
import VelkPos

// One caller card: the caller's name over the number, and the phone glyph. Tapping the text
// starts the caller's order (`tapped`); the glyph only removes the card (`dismissed`).
Rectangle {
    id: card
    property string name
    property string number
    property bool hasName: name.length > 0

    signal tapped()
    signal dismissed()

    width: 320
    implicitHeight: Math.max(80, details.implicitHeight + 2 * Theme.grid)
    height: implicitHeight
    color: Theme.colors.ThemeBackgroundColor
    border.width: 1
    border.color: Theme.colors.ThemeColorPrimary
    radius: Theme.radius

    Column {
        id: details
        objectName: "callerText"
        anchors.left: parent.left
        anchors.right: glyph.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.grid / 2

        Text {
            objectName: "callerName"
            visible: card.hasName
            width: parent.width
            text: card.name
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.colors.PrimaryTextColor
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "callerNumber"
            width: parent.width
            text: card.number
            font.pixelSize: 14
            color: Theme.colors.PrimaryTextColor
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    MouseArea {
        objectName: "callerTextArea"
        anchors.fill: details
        onClicked: card.tapped()
    }

    IconText {
        id: glyph
        objectName: "callerGlyph"
        anchors.right: parent.right
        anchors.rightMargin: Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(Theme.touch, implicitWidth)
        height: Math.max(Theme.touch, implicitHeight)
        glyph: "\uF2BA"
        size: 50
        color: Theme.colors.ThemeColorPrimary

        MouseArea {
            anchors.fill: parent
            onClicked: card.dismissed()
        }
    }
}
