import QtQuick
import VelkPos

// The branch choice shown inside a frame dialog during set-up. `navigationParameter` is the
// list of branches; a tap chooses one and `navigate` hands it to the hosting frame.
Rectangle {
    id: page
    property string navigationParameter
    property alias controller: select
    signal navigate(string page, string parameter)

    implicitWidth: 520
    implicitHeight: Math.min(560, header.height + list.contentHeight + 4 * Theme.grid)
    color: Theme.colors.SurfaceColor

    BranchSelectController {
        id: select
        onNavigate: (target, parameter) => page.navigate(target, parameter)
    }
    Component.onCompleted: select.navigatedTo(navigationParameter)

    Text {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 2 * Theme.grid
        text: Tr.text("BranchSelectTitle/Text", Tr.revision)
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontTitle
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
    }

    ListView {
        id: list
        objectName: "BranchList"
        anchors.top: header.bottom
        anchors.topMargin: 2 * Theme.grid
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        interactive: contentHeight > height
        enabled: select.listEnabled
        model: select.branches
        spacing: Theme.grid / 2
        delegate: Rectangle {
            required property int index
            required property string name
            required property string address
            objectName: "BranchRow"
            width: list.width
            height: Math.max(Theme.touchMain, rowText.implicitHeight + 2 * Theme.grid)
            color: tap.pressed ? Theme.colors.PressedOverlay : "transparent"
            Column {
                id: rowText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 2 * Theme.grid
                Text {
                    width: parent.width
                    text: name
                    color: list.enabled ? Theme.colors.PrimaryTextColor : Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    visible: address.length > 0
                    text: address
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                    elide: Text.ElideRight
                }
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: select.selectionChange(index)
            }
        }
    }
}
