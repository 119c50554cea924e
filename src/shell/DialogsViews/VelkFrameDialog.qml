import QtQuick
import VelkPos

// Hosts a page of the module, created with the dialog's parameter as its navigationParameter;
// the page's navigate(page, parameter) signal answers the dialog.
DialogFrame {
    id: view
    objectName: "frameDialog"
    cardWidth: 960
    onShownChanged: {
        if (shown && dialog.source.toString().length > 0)
            frame.setSource(dialog.source, { "navigationParameter": dialog.parameter })
        else
            frame.source = ""
    }

    VelkButton {
        objectName: "frameClose"
        anchors.right: parent.right
        kind: "plain"
        glyph: "\uE8BB"
        onClicked: view.dialog.close()
    }
    Loader {
        id: frame
        objectName: "modalFrame"
        width: parent.width
        height: item ? Math.min(item.implicitHeight, 560) : 0
        onLoaded: {
            if (item.navigate)
                item.navigate.connect((page, parameter) => view.dialog.navigate(parameter))
        }
    }
}
