import QtQuick
import VelkPos

// The customer page: the search with its customers (grid or list) on the left, the editor of
// one customer in the middle, membership, house account and the page's actions on the right.
// The map of an address opens in a frame over the editor. The rules live in
// CustomerPageController.
Rectangle {
    id: page
    property alias controller: ctrl
    readonly property var vm: ctrl.viewModel
    readonly property int gap: 2 * Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    CustomerPageController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    // ---- Search ----------------------------------------------------------------------------
    Rectangle {
        id: searchPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        width: 400
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        Row {
            id: searchRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: page.gap
            spacing: Theme.grid
            FormTextField {
                id: searchBox
                objectName: "customerSearchBox"
                width: parent.width - swapButton.width - Theme.grid
                label: Tr.text("CustomerSearchText/Text", Tr.revision)
                hint: Tr.text("CustomerSearchHint/Text", Tr.revision)
                text: page.vm.searchCustomer
                onEdited: (text) => ctrl.searchChanged(text)
            }
            VelkButton {
                id: swapButton
                objectName: "customerViewSwapButton"
                anchors.bottom: searchBox.bottom
                kind: "plain"
                glyph: ctrl.gridShown ? "\uF324" : "\uF325"
                Accessible.name: Tr.text("CustomerViewSwapText/Text", Tr.revision)
                onClicked: ctrl.swapView()
            }
        }
        GridView {
            id: customerGrid
            objectName: "customerGrid"
            visible: ctrl.gridShown
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchRow.bottom
            anchors.bottom: searchActions.top
            anchors.margins: Theme.grid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: width / 2
            cellHeight: 88
            model: page.vm.customers
            delegate: Item {
                width: customerGrid.cellWidth
                height: customerGrid.cellHeight
                ListRow {
                    objectName: "customerTile_" + model.customerID
                    anchors.fill: parent
                    anchors.margins: Theme.grid / 2
                    title: model.customerName
                    detail: model.phone
                    onClicked: ctrl.customerClicked(index)
                }
            }
        }
        ListView {
            objectName: "customerList"
            visible: !ctrl.gridShown
            anchors.fill: customerGrid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.vm.customers
            delegate: ListRow {
                objectName: "customerRow_" + model.customerID
                width: ListView.view.width
                glyph: "\uF323"
                title: model.customerName
                detail: model.phone + (model.address.length > 0 ? "  ·  " + model.address : "")
                onClicked: ctrl.customerClicked(index)
            }
        }
        Row {
            id: searchActions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: page.gap
            spacing: Theme.grid
            VelkButton {
                objectName: "newCustomerButton"
                width: (parent.width - Theme.grid) / 2
                kind: "plain"
                glyph: "\uE710"
                text: Tr.text("NewCustomerText/Text", Tr.revision)
                onClicked: ctrl.newCustomer()
            }
            VelkButton {
                objectName: "idSearchButton"
                width: (parent.width - Theme.grid) / 2
                kind: "plain"
                glyph: "\uE8C7"
                text: Tr.text("IDSearchText/Text", Tr.revision)
                onClicked: ctrl.idSearch()
            }
        }
    }

    // ---- The customer ----------------------------------------------------------------------
    Flickable {
        id: form
        anchors.left: searchPanel.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        width: 480
        contentHeight: formColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: formColumn
            width: form.width
            spacing: page.gap

            Row {
                spacing: Theme.grid
                FormTextField {
                    id: firstNameBox
                    objectName: "customerFirstNameBox"
                    width: (formColumn.width - Theme.grid) / 2
                    label: Tr.text("FirstNameText/Text", Tr.revision)
                    text: page.vm.firstName
                    onEdited: (text) => ctrl.nameEdited(text, lastNameBox.text)
                }
                FormTextField {
                    id: lastNameBox
                    objectName: "customerLastNameBox"
                    width: (formColumn.width - Theme.grid) / 2
                    label: Tr.text("LastNameText/Text", Tr.revision)
                    text: page.vm.lastName
                    onEdited: (text) => ctrl.nameEdited(firstNameBox.text, text)
                }
            }
            Repeater {
                model: page.vm.phones
                Row {
                    required property var modelData
                    required property int index
                    spacing: Theme.grid
                    VelkButton {
                        objectName: "customerPhoneButton_" + index
                        width: formColumn.width - extensionButton.width - removePhone.width - 2 * Theme.grid
                        kind: "plain"
                        glyph: "\uE717"
                        text: modelData.phone.length > 0 ? modelData.phone : Tr.text("PhoneText/Text", Tr.revision)
                        onClicked: ctrl.phoneClicked(index)
                    }
                    VelkButton {
                        id: extensionButton
                        objectName: "customerExtensionButton_" + index
                        width: 104
                        kind: "plain"
                        text: modelData.extension.length > 0 ? modelData.extension
                                                             : Tr.text("CustomerExtensionText/Text", Tr.revision)
                        onClicked: ctrl.extensionClicked(index)
                    }
                    VelkButton {
                        id: removePhone
                        objectName: "customerRemovePhone_" + index
                        visible: index > 0
                        width: visible ? implicitWidth : 0
                        kind: "plain"
                        glyph: "\uE711"
                        Accessible.name: Tr.text("RemoveText/Text", Tr.revision)
                        onClicked: ctrl.removePhone(index)
                    }
                }
            }
            VelkButton {
                objectName: "customerAddPhoneButton"
                kind: "plain"
                glyph: "\uE710"
                text: Tr.text("AddPhoneText/Text", Tr.revision)
                onClicked: ctrl.addPhone()
            }
            Repeater {
                model: page.vm.addresses
                Column {
                    required property var modelData
                    required property int index
                    width: formColumn.width
                    spacing: Theme.grid
                    Row {
                        spacing: Theme.grid
                        FormTextField {
                            objectName: "customerStreetBox_" + index
                            width: formColumn.width - mapButton.width - removeAddress.width - 2 * Theme.grid
                            label: Tr.text("AddressText/Text", Tr.revision)
                            text: modelData.street
                            onEdited: (text) => ctrl.addressEdited(index, "Street", text)
                        }
                        VelkButton {
                            id: mapButton
                            objectName: "customerMapButton_" + index
                            anchors.bottom: parent.bottom
                            kind: "plain"
                            glyph: "\uE707"
                            Accessible.name: Tr.text("ShowMapText/Text", Tr.revision)
                            onClicked: ctrl.mapClicked(index)
                        }
                        VelkButton {
                            id: removeAddress
                            objectName: "customerRemoveAddress_" + index
                            anchors.bottom: parent.bottom
                            visible: index > 0
                            width: visible ? implicitWidth : 0
                            kind: "plain"
                            glyph: "\uE711"
                            Accessible.name: Tr.text("RemoveText/Text", Tr.revision)
                            onClicked: ctrl.removeAddress(index)
                        }
                    }
                    Row {
                        spacing: Theme.grid
                        FormTextField {
                            objectName: "customerCityBox_" + index
                            width: (formColumn.width - 2 * Theme.grid) * 0.5
                            label: Tr.text("CityText/Text", Tr.revision)
                            text: modelData.city
                            onEdited: (text) => ctrl.addressEdited(index, "City", text)
                        }
                        FormTextField {
                            objectName: "customerStateBox_" + index
                            width: (formColumn.width - 2 * Theme.grid) * 0.2
                            label: Tr.text("StateText/Text", Tr.revision)
                            text: modelData.state
                            onEdited: (text) => ctrl.addressEdited(index, "State", text)
                        }
                        FormTextField {
                            objectName: "customerZipBox_" + index
                            width: (formColumn.width - 2 * Theme.grid) * 0.3 - 1
                            label: Tr.text("ZipText/Text", Tr.revision)
                            text: modelData.postalCode
                            onEdited: (text) => ctrl.addressEdited(index, "PostalCode", text)
                        }
                    }
                }
            }
            VelkButton {
                objectName: "customerAddAddressButton"
                kind: "plain"
                glyph: "\uE710"
                text: Tr.text("AddAddressText/Text", Tr.revision)
                onClicked: ctrl.addAddress()
            }
            FormTextField {
                objectName: "customerEmailBox"
                width: formColumn.width
                label: Tr.text("CustomerEmailText/Text", Tr.revision)
                text: page.vm.email
                onEdited: (text) => ctrl.emailEdited(text)
            }
            FormTextField {
                objectName: "customerNotesBox"
                width: formColumn.width
                label: Tr.text("CustomerNotesText/Text", Tr.revision)
                text: page.vm.notes
                onEdited: (text) => ctrl.notesEdited(text)
            }
            ListRow {
                objectName: "customerCardRow"
                width: formColumn.width
                glyph: "\uE8C7"
                title: Tr.text("CustomerCardText/Text", Tr.revision)
                trailing: page.vm.censoredCard
                onClicked: ctrl.changeCardNumber()
            }
        }
    }

    // ---- Membership, house account, actions ------------------------------------------------
    Column {
        id: sideColumn
        anchors.left: form.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: page.gap
        spacing: page.gap

        Rectangle {
            objectName: "customerMemberCard"
            visible: page.vm.isRewardCompany && page.vm.isMember
            width: sideColumn.width
            height: memberColumn.implicitHeight + 2 * page.gap
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            border.width: 1
            Column {
                id: memberColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: page.gap
                spacing: Theme.grid
                Repeater {
                    model: [
                        { key: "MemberLevelText/Text", value: page.vm.memberLevel, name: "customerMemberLevel" },
                        { key: "MemberPointsText/Text", value: String(page.vm.memberPoints), name: "customerMemberPoints" },
                        { key: "MemberCreditText/Text", value: page.vm.memberPrepaid, name: "customerMemberCredit" }
                    ]
                    Item {
                        width: memberColumn.width
                        height: Theme.touch
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.text(modelData.key, Tr.revision)
                            color: Theme.colors.SecondaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            objectName: modelData.name
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.value
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontTitle
                            Accessible.name: Tr.text(modelData.key, Tr.revision) + " " + text
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "customerHouseAccountCard"
            visible: page.vm.houseAccountStatus
            width: sideColumn.width
            height: houseColumn.implicitHeight + 2 * Theme.grid
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            border.width: 1
            Column {
                id: houseColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.grid
                ListRow {
                    objectName: "houseAccountNumberRow"
                    width: houseColumn.width
                    title: Tr.text("HouseAccountNumberText/Text", Tr.revision)
                    trailing: page.vm.houseAccountNumber
                    onClicked: ctrl.changeAccountNumber()
                }
                ListRow {
                    objectName: "houseAccountCreditLimitRow"
                    width: houseColumn.width
                    title: Tr.text("CreditLimitText/Text", Tr.revision)
                    trailing: page.vm.creditLimit
                    onClicked: ctrl.changeCreditLimit()
                }
                ListRow {
                    objectName: "houseAccountBillingDayRow"
                    width: houseColumn.width
                    title: Tr.text("BillingDayText/Text", Tr.revision)
                    trailing: String(page.vm.reportDate)
                    onClicked: ctrl.chooseBillingDay()
                }
                ListRow {
                    objectName: "houseAccountBalanceRow"
                    width: houseColumn.width
                    enabled: false
                    title: Tr.text("CreditUsedText/Text", Tr.revision)
                    trailing: page.vm.creditUsed
                }
            }
        }
        VelkButton {
            objectName: "makeMemberButton"
            width: sideColumn.width
            visible: page.vm.isRewardCompany && !page.vm.isNewCustomer && !page.vm.isMember
            kind: "secondary"
            glyph: "\uE734"
            text: Tr.text("MakeMemberText/Text", Tr.revision)
            onClicked: ctrl.membership()
        }
        VelkButton {
            objectName: "makeHouseAccountButton"
            width: sideColumn.width
            visible: !page.vm.isNewCustomer && !page.vm.houseAccountStatus
            kind: "plain"
            glyph: "\uE8C7"
            text: Tr.text("MakeHouseAccountText/Text", Tr.revision)
            onClicked: ctrl.houseAccount()
        }
        VelkButton {
            objectName: "goToMemberButton"
            width: sideColumn.width
            visible: page.vm.isRewardCompany
            kind: "plain"
            glyph: "\uE734"
            text: Tr.text("GoToMemberText/Text", Tr.revision)
            onClicked: ctrl.goToMember()
        }
    }
    VelkButton {
        objectName: "customerSaveButton"
        anchors.left: form.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        main: true
        glyph: "\uE74E"
        text: Tr.text("SaveBtn/Content", Tr.revision)
        onClicked: ctrl.save()
    }

    // ---- The map of an address, over the editor ---------------------------------------------
    Rectangle {
        id: leftFrame
        objectName: "customerMapFrame"
        visible: ctrl.mapShown
        anchors.fill: form
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1
        Loader {
            id: mapLoader
            anchors.fill: parent
            anchors.margins: 1
            active: ctrl.mapShown
            sourceComponent: Component {
                CustomerMaps {
                    destination: ctrl.mapDestination
                    onBack: ctrl.mapClosed()
                }
            }
        }
    }
}
