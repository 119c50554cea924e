import QtQuick
import VelkPos

// Terminal set-up: the back-office log-in, the order server's address, the branch choice (a
// frame dialog) and on to the data load. A language switch builds the form again, empty.
Rectangle {
    id: page
    property string stateName
    property alias controller: setup
    color: Theme.colors.ThemeBackgroundColor

    SetupController {
        id: setup
        onRebuilt: {
            form.active = false
            form.active = true
        }
    }

    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        VelkButton {
            objectName: "LanguageButton"
            kind: "plain"
            text: Tr.text("LanguageText/Content", Tr.revision)
            onClicked: setup.languageChange()
        }
        VelkButton {
            objectName: "BackOfficeButton"
            kind: "plain"
            text: Tr.text("BackOfficeText/Content", Tr.revision)
            onClicked: setup.launchBackOffice()
        }
        VelkButton {
            objectName: "ExitButton"
            kind: "plain"
            glyph: "\uF305"
            text: Tr.text("SetupExitText/Content", Tr.revision)
            onClicked: setup.exit()
        }
    }

    Loader {
        id: form
        anchors.centerIn: parent
        width: 560
        sourceComponent: formComponent
    }

    Component {
        id: formComponent

        Rectangle {
            readonly property var vm: setup.viewModel
            width: 560
            height: column.implicitHeight + 8 * Theme.grid
            radius: 2 * Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor

            Column {
                id: column
                anchors.centerIn: parent
                width: parent.width - 8 * Theme.grid
                spacing: 2 * Theme.grid

                Text {
                    objectName: "SetupTitle"
                    width: parent.width
                    text: Tr.text("SetupTitle/Text", Tr.revision)
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    width: parent.width
                    text: Tr.text("SetupHint/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                    wrapMode: Text.WordWrap
                }
                FormTextField {
                    objectName: "UsernameBox"
                    width: parent.width
                    label: Tr.text("UsernameText/Text", Tr.revision)
                    text: vm ? vm.username : ""
                    onEdited: text => vm.username = text
                }
                FormTextField {
                    objectName: "PasswordBox"
                    width: parent.width
                    password: true
                    label: Tr.text("PasswordText/Text", Tr.revision)
                    text: vm ? vm.password : ""
                    borderColor: vm ? vm.passwordBrush : Theme.colors.BorderColor
                    onEdited: text => vm.password = text
                }
                FormTextField {
                    objectName: "DatabaseBox"
                    width: parent.width
                    label: Tr.text("LocalServerText/Text", Tr.revision)
                    hint: Tr.text("LocalServerHint/Text", Tr.revision)
                    text: vm ? vm.localServer : ""
                    borderColor: vm ? vm.localServerBrush : Theme.colors.BorderColor
                    onEdited: text => vm.localServer = text
                }
                Row {
                    width: parent.width
                    spacing: Theme.grid
                    FormCheckBox {
                        objectName: "AgreeCheck"
                        text: Tr.text("AgreeText/Content", Tr.revision)
                    }
                    VelkButton {
                        objectName: "PrivacyPolicyButton"
                        kind: "plain"
                        text: Tr.text("PrivacyPolicyText/Content", Tr.revision)
                        onClicked: setup.privacyPolicy()
                    }
                }
                VelkButton {
                    objectName: "LoginButton"
                    width: parent.width
                    main: true
                    text: Tr.text("LoginText/Content", Tr.revision)
                    onClicked: setup.checkBranch()
                }
            }
        }
    }
}
