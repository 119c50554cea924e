import QtQuick
import VelkPos

// The data load: the status line and an activity bar while the branch data loads; the failure
// panel with Retry and Exit; the message box that ends the application after a failed load.
Rectangle {
    id: page
    property string stateName
    property alias controller: splash
    readonly property var vm: splash.viewModel
    color: Theme.colors.ThemeBackgroundColor

    SplashController {
        id: splash
    }
    Component.onCompleted: splash.navigatedTo()

    Column {
        anchors.centerIn: parent
        width: 520
        spacing: 3 * Theme.grid

        IconText {
            objectName: "SplashImage"
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\uF35A"
            size: 96
            color: Theme.colors.ThemeColorPrimary
            TapHandler {
                onTapped: splash.toggleImage()
            }
        }

        Row {
            objectName: "Sample"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.grid
            visible: splash.sampleVisible
            Repeater {
                model: [Theme.colors.ThemeColor1, Theme.colors.ThemeColor2, Theme.colors.ThemeColor3,
                        Theme.colors.ThemeColor4, Theme.colors.ThemeColor5]
                Rectangle {
                    required property color modelData
                    width: 3 * Theme.grid
                    height: 3 * Theme.grid
                    radius: Theme.radius / 2
                    color: modelData
                }
            }
        }

        Text {
            objectName: "StatusText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: vm.currentStatus
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
        }

        Rectangle {
            objectName: "LoadingBar"
            width: parent.width
            height: Theme.grid
            radius: height / 2
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            Rectangle {
                width: parent.width * Math.max(0, Math.min(vm.loadingValue, 100)) / 100
                height: parent.height
                radius: parent.radius
                color: Theme.colors.ThemeColorPrimary
            }
        }

        Column {
            objectName: "FailPanel"
            width: parent.width
            spacing: 2 * Theme.grid
            visible: vm.showFail
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Tr.text("SplashFailText/Text", Tr.revision)
                color: Theme.colors.AlertText
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 2 * Theme.grid
                VelkButton {
                    objectName: "RetryButton"
                    main: true
                    text: Tr.text("RetryText/Content", Tr.revision)
                    onClicked: splash.retry()
                }
                VelkButton {
                    objectName: "SplashExitButton"
                    main: true
                    kind: "plain"
                    text: Tr.text("SplashExitText/Content", Tr.revision)
                    onClicked: splash.exit()
                }
            }
        }
    }

    // The start-up failure: closing it ends the application.
    Rectangle {
        objectName: "FailureBox"
        anchors.fill: parent
        visible: splash.failureShown
        color: Theme.colors.OverlayColor

        MouseArea {
            anchors.fill: parent
            preventStealing: true
        }

        Rectangle {
            anchors.centerIn: parent
            width: 560
            height: box.implicitHeight + 6 * Theme.grid
            radius: 2 * Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor

            Column {
                id: box
                anchors.centerIn: parent
                width: parent.width - 6 * Theme.grid
                spacing: 3 * Theme.grid
                Text {
                    objectName: "FailureTitle"
                    width: parent.width
                    text: splash.failureTitle
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "FailureText"
                    width: parent.width
                    text: splash.failureText
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                    wrapMode: Text.WordWrap
                }
                VelkButton {
                    objectName: "FailureOkButton"
                    anchors.right: parent.right
                    text: Tr.text("OkText/Content", Tr.revision)
                    onClicked: splash.failureClosed()
                }
            }
        }
    }
}
