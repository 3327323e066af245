<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ExportCheck</name>
    <message>
        <source>存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:
</source>
        <translation>A device has more than 4 sync managers, which the controller does not support. Proceed with care: %1:
</translation>
    </message>
    <message>
        <source>存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 %1:
</source>
        <translation>The slots of a device differ in SlotPdoIncrement, which the controller does not support. Proceed with care: %1:
</translation>
    </message>
    <message>
        <source>存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 %1:
</source>
        <translation>The slots of a device differ in SlotIndexIncrement, which the controller does not support. Proceed with care: %1:
</translation>
    </message>
    <message>
        <source>设备的startup启动项超过254个。固件必须升级大于20240929 %1:
</source>
        <translation>The device has more than 254 startup commands. The firmware must be newer than 20240929: %1:
</translation>
    </message>
    <message>
        <source>%1: startup command 0x%2:%3 has %4 data bytes: the controller gets none of them
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileReason</name>
    <message>
        <source>cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file too large to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough memory to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough memory to go on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds no export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modules of %1 not found beside the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modules of %1 not taken: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an absolute path is not followed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the path leads out of the file&apos;s folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file references itself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symbolic link that leads nowhere or in a loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no EtherCAT module description (its root element is not EtherCATModule)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vendor %1, not the file&apos;s vendor %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modules of %1 taken; the files it references in turn are not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not well-formed XML at line %1, column %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an EtherCAT description (no Vendor element)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element with more than %1 namespace declarations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element with more than %1 namespace declarations in scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>elements nested deeper than %1 levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element with more than %1 attributes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entity declarations are not supported in device descriptions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>malformed OXL record head (a length below 8 or above the 16 MiB record limit, or a negative type)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut off after %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an imported OXL file does not keep everything the export wrote: save under another name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symlink of another user in a shared folder: not followed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an OXL file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a dump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an ESI file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output is the file read as standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output is the input file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symlink loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symlink whose target does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder is not writable: cannot replace safely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file does not have write permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is too large to append to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a complete OXL file (%1); nothing appended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file kept being replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file path is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no device to export</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ostrel Xml Parser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File/Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product/Revision:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Identity(Hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vendor Id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revison No:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DriveAxies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyclic Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SYNC 0:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SYNC 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fmmu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supported Sdo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO assignment is downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO Configuration is downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync Manager:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO List:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO Assignment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO Content:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup List:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detected Module index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configured Module index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dowmload SlotCfg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I-&gt;P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ModuleIdent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module PDOList</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module PDOContent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CoE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BitSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open xml(打开ESI)</source>
        <translation>Open xml (ESI)</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export oxl(导出oxl)</source>
        <translation>Export oxl</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImPort oxl(导入oxl)</source>
        <translation>Import oxl</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About(关于)</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Exit(退出)</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1:IOBlock(单IO模块)</source>
        <translation>1:IOBlock (single IO module)</translation>
    </message>
    <message>
        <source>2:SingleDriver(单电机)</source>
        <translation>2:SingleDriver (single drive)</translation>
    </message>
    <message>
        <source>3:MultiDriver(多电机)</source>
        <translation>3:MultiDriver (several drives)</translation>
    </message>
    <message>
        <source>4:耦合器支持上电识别模块，有F050字典，不需要预置</source>
        <translation>4:Coupler that detects its modules at power-up (has object F050), no preset needed</translation>
    </message>
    <message>
        <source>5:特殊设备,手动插入模块，和耦合器本身成整体设备</source>
        <translation>5:Special device: modules inserted by hand form one device with the coupler</translation>
    </message>
    <message>
        <source>6:耦合器不能识别模块，需要预置手动插入模块，没有F050字典</source>
        <translation>6:Coupler that cannot detect its modules (no object F050): preset them by inserting them by hand</translation>
    </message>
    <message>
        <source>The file cannot be read %1:
%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML Field format error， 行:%1, 列:%2:
%3</source>
        <translation>XML Field format error, line:%1, column:%2:
%3</translation>
    </message>
    <message>
        <source>this xml file not is ethercat xml
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File open failure again %1:
 Unknown ecoding error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The oxl file was not read to its end %1:
%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file unsupport be read %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件对话框！</source>
        <translation>File dialog</translation>
    </message>
    <message>
        <source>XML文件(*xml)</source>
        <translation>XML files(*xml)</translation>
    </message>
    <message>
        <source>Please select a xml file to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OXL文件(*oxl)</source>
        <translation>OXL files(*oxl)</translation>
    </message>
    <message>
        <source>Please select a oxl file to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效文件哦</source>
        <translation>Invalid file</translation>
    </message>
    <message>
        <source>file does not exist
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 %1:
</source>
        <translation>The device supports writing F030: device type 4 is recommended. Proceed with care: %1:
</translation>
    </message>
    <message>
        <source>超出DC选择范围 %1:
</source>
        <translation>Outside the DC choices: %1:
</translation>
    </message>
    <message>
        <source>Software information(软件信息)</source>
        <translation>Software information</translation>
    </message>
    <message>
        <source>Ostrel Xml Parser, copyright Ostrel Motion Control, all rights reserved. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 exported to %2 (%3 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not have write permission %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file already exists
Yes is cover，No is Additional?</source>
        <translation>The file already exists.
Yes overwrites it, No appends to it.</translation>
    </message>
    <message>
        <source>File write failure %1:
 Unknown ecoding error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File write failure %1:
%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select at least one device export
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>oxl files(*.oxl )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows only the devices whose name, type, product code or revision contains the text (Esc clears it).
Hidden devices keep their check marks: the export takes every ticked device, shown or hidden.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作警告</source>
        <translation>Operation warning</translation>
    </message>
    <message>
        <source>slot sum overflow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check xml file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备配置成类型1或类型2，此设备类型不存在模块，请检查设备类型配置是否正确</source>
        <translation>The device is configured as type 1 or type 2, which has no modules. Please check that the device type is right</translation>
    </message>
    <message>
        <source>当前设备配置成类型4，不需要手动插入模块预配置，如果需要预配置模块信息，请配置成类型6</source>
        <translation>The device is configured as type 4, which needs no modules inserted by hand. To preset its modules, configure it as type 6</translation>
    </message>
    <message>
        <source>Select valid slot
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select valid module
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前模块不能插入模块到当前槽 %1:
</source>
        <translation>This module cannot be inserted into the current slot: %1:
</translation>
    </message>
    <message>
        <source>modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This function is not supported temporarily
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a pdo
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a  pdo content
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a pdo content
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select no modulepdo
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language(语言)</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>The language changes at the next start(下次启动时生效)</source>
        <translation>The language changes at the next start</translation>
    </message>
    <message>
        <source>Please select a startup
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder(打开文件夹)</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Recent(最近打开)</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Reopen the last files at start(启动时重新打开上次的文件)</source>
        <translation>Reopen the last files at start</translation>
    </message>
    <message>
        <source>Passed over in the folder:
%1
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PdoEditWin</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDO </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SubIndex:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LinkTo:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Loading %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading file %1 of %2:
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading files %1 to %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: the files being read are finished first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Type: %2
Product code: %3
Revision: %4
File: %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modules from:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is referenced by %2: open them again to take its modules</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShownNames</name>
    <message>
        <source>no LcId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LcId %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Smeditwin</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sm:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StartAddress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MinSize:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MaxSize:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DefaultSize:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Startupeditwin</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SubIndex:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datalen:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bIfCA:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>No space left on device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
