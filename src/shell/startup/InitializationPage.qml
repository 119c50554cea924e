import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VelkPos

// The welcome page: the slideshow on the left, start-up actions on the right.
Rectangle {
    id: page
    property alias controller: ctrl
    color: Theme.colors.ThemeBackgroundColor

    InitializationPageController { id: ctrl }
    Component.onCompleted: ctrl.ready()

    RowLayout {
        anchors.fill: parent
        anchors.margins: 3 * Theme.grid
        spacing: 3 * Theme.grid

        // Slideshow, or the built-in picture while there are no slides.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.radius * 2
            color: Theme.colors.ThemeColorSecondary
            clip: true

            Image {
                objectName: "slide"
                anchors.fill: parent
                visible: ctrl.galleryVisible
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                source: ctrl.galleryVisible ? ctrl.slides[ctrl.slideIndex] : ""
                MouseArea {
                    anchors.fill: parent
                    onClicked: ctrl.slideShown((ctrl.slideIndex + 1) % ctrl.slides.length)
                }
            }
            Column {
                objectName: "galleryFallback"
                anchors.centerIn: parent
                visible: !ctrl.galleryVisible
                spacing: 2 * Theme.grid
                IconText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: "\uF35A"
                    size: 120
                    color: Theme.colors.OnSecondaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "VelkPOS"
                    color: Theme.colors.OnSecondaryText
                    font.pixelSize: 48
                    font.weight: Font.Bold
                }
            }
        }

        // Actions.
        Rectangle {
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            radius: Theme.radius * 2
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 4 * Theme.grid
                spacing: 2 * Theme.grid

                Text {
                    text: Tr.text("WelcomeTitle/Text", Tr.revision)
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: 40
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "versionText"
                    text: ctrl.version
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Item { Layout.fillHeight: true }

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: Tr.text("WelcomeDarkMode/Header", Tr.revision)
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Switch {
                        objectName: "darkModeSwitch"
                        checked: ctrl.darkMode
                        onToggled: ctrl.toggleDarkMode(checked)
                        palette.highlight: Theme.colors.ThemeColorPrimary
                    }
                }
                VelkButton {
                    objectName: "startButton"
                    Layout.fillWidth: true
                    main: true
                    enabled: ctrl.startEnabled
                    glyph: "\uE72A"
                    text: ctrl.startEnabled ? Tr.text("WelcomeStart/Content", Tr.revision)
                                            : Tr.text("WelcomeLoading/Text", Tr.revision)
                    onClicked: ctrl.start()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 2 * Theme.grid
                    VelkButton {
                        objectName: "backOfficeButton"
                        Layout.fillWidth: true
                        kind: "plain"
                        text: Tr.text("WelcomeBackOffice/Content", Tr.revision)
                        onClicked: ctrl.backOffice()
                    }
                    VelkButton {
                        objectName: "remoteSupportButton"
                        Layout.fillWidth: true
                        kind: "plain"
                        text: Tr.text("WelcomeRemoteSupport/Content", Tr.revision)
                        onClicked: ctrl.remoteSupport()
                    }
                }
                VelkButton {
                    objectName: "exitButton"
                    Layout.fillWidth: true
                    kind: "danger"
                    glyph: "\uF305"
                    text: Tr.text("WelcomeExit/Content", Tr.revision)
                    onClicked: ctrl.exit()
                }
            }
        }
    }
}
