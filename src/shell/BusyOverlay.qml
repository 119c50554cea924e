import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// Covers the page while something runs: the message, a spinner and, when the raiser gave a
// cancel action, the cancel button with its countdown.
Rectangle {
    id: overlay
    property bool shown: false
    property string message
    property bool cancelVisible: false
    property var cooldown

    visible: shown
    color: Theme.colors.OverlayColor

    // Swallows every touch while shown.
    MouseArea {
        anchors.fill: parent
        enabled: overlay.shown
        preventStealing: true
    }

    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 6 * Theme.grid
        radius: Theme.radius * 2
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 6 * Theme.grid
            spacing: 3 * Theme.grid

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.shown
                width: 64
                height: 64
                palette.dark: Theme.colors.ThemeColorSecondary
            }
            Text {
                objectName: "blockText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: overlay.message
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
            }
            VelkButton {
                objectName: "cancelButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: overlay.cancelVisible
                width: 200
                text: overlay.cooldown ? overlay.cooldown.content : ""
                enabled: overlay.cooldown ? (overlay.cooldown.enabled && overlay.cooldown.seconds <= 0) : false
                kind: "secondary"
                onClicked: overlay.cooldown.click()
            }
        }
    }
}
