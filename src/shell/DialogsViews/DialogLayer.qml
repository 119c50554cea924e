import QtQuick
import VelkPos

// The shell's dialog layer: the shared dialog instances, drawn above every other layer. While
// it exists it shows the prompts of the whole application.
Item {
    id: layer
    property alias host: host
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: host.anyOpen

    DialogHostController { id: host }

    VelkMessageDialog { dialog: host.messageDialog }
    VelkPasscodeInputDialog { dialog: host.passcodeDialog }
    VelkInputDialog { dialog: host.inputDialog }
    VelkInputDialog { dialog: host.inputDialogA }
    VelkInputDialog2 { dialog: host.noKeypadInputDialog }
    VelkSelectionDialog { dialog: host.selectionDialog }
    VelkNumberSelectDialog { dialog: host.numberSelectDialog }
    VelkCheckboxDialog { dialog: host.checkboxDialog }
    VelkCommentDialog { dialog: host.commentDialog }
    VelkLargeNoticeDialog { dialog: host.largeNoticeDialog }
    VelkNavigateTo { dialog: host.navigateToDialog }
    VelkFrameDialog { dialog: host.frameDialog }
    VelkDateTimeDialog { dialog: host.dateTimeDialog }
    FromToDialog { dialog: host.fromToDialog }
    // The screens' own dialogs, registered by name from the application.
    Repeater {
        model: host.registeredDialogs
        Loader {
            anchors.fill: parent
            source: modelData.source
            onLoaded: item.dialog = modelData.dialog
        }
    }
    // A page's own dialog while it is shown (the payment page's invoice-closed dialog), above the
    // busy overlay like every other dialog.
    Loader {
        objectName: "pageDialogLoader"
        anchors.fill: parent
        active: !!host.pageDialog
        source: host.pageDialogSource
        onLoaded: item.dialog = host.pageDialog
    }
    Repeater {
        model: host.pendingDialogs
        VelkPendingDialog { dialog: modelData }
    }
}
