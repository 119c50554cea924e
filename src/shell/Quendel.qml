import QtQuick
import VelkPos

// The shell page: the frame, then the shared layers above it (busy overlay, toast cards).
Item {
    id: root
    property alias controller: shell

    QuendelController {
        id: shell
    }

    Loader {
        id: frame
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

    NoticeStack {
        anchors.fill: parent
        model: shell.notices
    }
}
