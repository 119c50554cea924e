import QtQuick
import VelkPos

// The help page: version, the support chat's QR code, the help centre and remote support.
Rectangle {
    id: page
    color: Theme.colors.ThemeBackgroundColor

    HelpController {
        id: controller
    }

    Rectangle {
        id: card
        objectName: "theHelp"
        anchors.centerIn: parent
        width: content.implicitWidth + 8 * Theme.grid
        height: content.implicitHeight + 8 * Theme.grid
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 3 * Theme.grid

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Tr.text("HelpTitle/Text", Tr.revision)
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "posVersion"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Tr.text("VersionText/Text", Tr.revision) + " " + controller.posVersion
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.grid
                visible: controller.weChatHelp.length > 0

                // Light behind the code in every theme, so a phone can read it.
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: qr.width + 3 * Theme.grid
                    height: qr.height + 3 * Theme.grid
                    radius: Theme.radius
                    color: Theme.WhiteBrush
                    Image {
                        id: qr
                        objectName: "weChatHelp"
                        anchors.centerIn: parent
                        width: 170
                        height: 170
                        smooth: false
                        source: controller.weChatHelp
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Tr.text("SupportChatText/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 2 * Theme.grid
                VelkButton {
                    objectName: "helpCenterButton"
                    kind: "primary"
                    glyph: "\uE71B"
                    text: Tr.text("HelpCenterText/Text", Tr.revision)
                    enabled: controller.helpCenterAvailable
                    onClicked: controller.helpCenterClick()
                }
                VelkButton {
                    objectName: "remoteSupportButton"
                    kind: "secondary"
                    glyph: "\uE72D"
                    text: Tr.text("RemoteSupportText/Text", Tr.revision)
                    onClicked: controller.teamViewerClick()
                }
            }
        }
    }
}
