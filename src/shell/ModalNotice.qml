import QtQuick
import QtQuick.Layouts
import VelkPos

// One toast card: the kind's icon in its accent frame, the text and an OK button.
Rectangle {
    id: card
    property string iconGlyph
    property color accentColor
    property color cardColor
    property string noticeText
    property color noticeTextColor: Theme.colors.PrimaryTextColor
    signal closeRequested()

    objectName: "modalNotice"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: noticeText
    width: 560
    height: Math.max(row.implicitHeight + 4 * Theme.grid, 120)
    radius: Theme.radius * 2
    color: cardColor
    border.color: accentColor
    border.width: 2

    // The card takes every touch that lands on it.
    MouseArea { anchors.fill: parent }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 2 * Theme.grid
        spacing: 2 * Theme.grid

        Rectangle {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            Layout.alignment: Qt.AlignVCenter
            radius: 32
            color: card.accentColor
            IconText {
                anchors.centerIn: parent
                glyph: card.iconGlyph
                size: 32
                color: Theme.colors.ComplementayTextColor
            }
        }
        Text {
            objectName: "noticeText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: card.noticeText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            color: card.noticeTextColor
            font.pixelSize: Theme.fontBody
        }
        VelkButton {
            objectName: "okButton"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 96
            text: Tr.text("OkText/Content", Tr.revision)
            fillColor: card.accentColor
            textColor: Theme.colors.ComplementayTextColor
            onClicked: card.closeRequested()
        }
    }
}
