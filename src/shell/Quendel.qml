import QtQuick
import VelkPos

// The shell page: the frame, then the shared layers above it (busy overlay, toast cards, dialogs).
Item {
    id: root
    property alias controller: shell

    QuendelController {
        id: shell
    }

    Loader {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        source: shell.frameSource
        onLoaded: {
            if (item && item.hasOwnProperty("stateName"))
                item.stateName = shell.frameName
        }
        onStatusChanged: {
            if (status === Loader.Error)
                shell.navigationFailed(source, "")
        }
    }

    BusyOverlay {
        anchors.fill: parent
        shown: shell.blockVisible
        message: shell.blockText
        cancelVisible: shell.cancelVisible
        cooldown: shell.cooldown
    }

    // Caller-ID cards, bottom right, above the page and clear of its bottom row of main actions
    // (the home page's exit).
    Column {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        anchors.bottomMargin: Theme.touchMain + 4 * Theme.grid
        spacing: Theme.grid
        visible: shell.callerID.visible
        Repeater {
            model: shell.callerID.cards
            delegate: CallerIDCard {
                required property var model
                objectName: "callerCard"
                name: model.name
                number: model.number
                onTapped: shell.callerID.tap(model.cardId)
                onDismissed: shell.callerID.dismiss(model.cardId)
            }
        }
    }

    NoticeStack {
        anchors.fill: parent
        model: shell.notices
    }

    // The shared dialogs, above every other layer.
    DialogLayer {
        anchors.fill: parent
    }
}
