<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ExportCheck</name>
    <message>
        <source>%1: startup command 0x%2:%3 has %4 data bytes: the controller gets none of them
</source>
        <translation>%1: 启动命令 0x%2:%3 的数据有 %4 个字节，控制器收不到其中任何数据
</translation>
    </message>
    <message>
        <source>存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备的startup启动项超过254个。固件必须升级大于20240929 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileReason</name>
    <message>
        <source>cannot be read: %1</source>
        <translation>无法读取：%1</translation>
    </message>
    <message>
        <source>file too large to load</source>
        <translation>文件过大，无法加载</translation>
    </message>
    <message>
        <source>not enough memory to export</source>
        <translation>内存不足，无法导出</translation>
    </message>
    <message>
        <source>not enough memory to go on</source>
        <translation>内存不足，无法继续</translation>
    </message>
    <message>
        <source>holds no export</source>
        <translation>不含任何导出</translation>
    </message>
    <message>
        <source>modules of %1 not found beside the file</source>
        <translation>文件所在目录中找不到 %1 的模块</translation>
    </message>
    <message>
        <source>modules of %1 not taken: %2</source>
        <translation>未采用 %1 的模块：%2</translation>
    </message>
    <message>
        <source>an absolute path is not followed</source>
        <translation>不跟随绝对路径</translation>
    </message>
    <message>
        <source>the path leads out of the file&apos;s folder</source>
        <translation>路径指向文件所在目录之外</translation>
    </message>
    <message>
        <source>the file references itself</source>
        <translation>文件引用了自身</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>a symbolic link that leads nowhere or in a loop</source>
        <translation>符号链接的目标不存在或形成循环</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>大于 %1 MiB</translation>
    </message>
    <message>
        <source>no EtherCAT module description (its root element is not EtherCATModule)</source>
        <translation>不是 EtherCAT 模块描述（根元素不是 EtherCATModule）</translation>
    </message>
    <message>
        <source>vendor %1, not the file&apos;s vendor %2</source>
        <translation>厂商为 %1，与本文件的厂商 %2 不符</translation>
    </message>
    <message>
        <source>modules of %1 taken; the files it references in turn are not read</source>
        <translation>已采用 %1 的模块；它再引用的文件不予读取</translation>
    </message>
    <message>
        <source>not well-formed XML at line %1, column %2: %3</source>
        <translation>XML 格式错误，行 %1，列 %2：%3</translation>
    </message>
    <message>
        <source>not an EtherCAT description (no Vendor element)</source>
        <translation>不是 EtherCAT 设备描述（缺少 Vendor 元素）</translation>
    </message>
    <message>
        <source>an element with more than %1 namespace declarations</source>
        <translation>有元素的命名空间声明超过 %1 个</translation>
    </message>
    <message>
        <source>an element with more than %1 namespace declarations in scope</source>
        <translation>有元素作用域内的命名空间声明超过 %1 个</translation>
    </message>
    <message>
        <source>elements nested deeper than %1 levels</source>
        <translation>元素嵌套超过 %1 层</translation>
    </message>
    <message>
        <source>an element with more than %1 attributes</source>
        <translation>有元素的属性超过 %1 个</translation>
    </message>
    <message>
        <source>entity declarations are not supported in device descriptions</source>
        <translation>设备描述中不支持实体声明</translation>
    </message>
    <message>
        <source>malformed OXL record head (a length below 8 or above the 16 MiB record limit, or a negative type)</source>
        <translation>OXL 记录头格式错误（长度小于 8 或超过 16 MiB 的记录上限，或类型为负数）</translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1，位于第 %2 字节</translation>
    </message>
    <message>
        <source>cut off after %1 bytes</source>
        <translation>在 %1 字节处被截断</translation>
    </message>
    <message>
        <source>an imported OXL file does not keep everything the export wrote: save under another name</source>
        <translation>导入的 OXL 文件未保留导出写入的全部内容：请另存为其他文件名</translation>
    </message>
    <message>
        <source>a symlink of another user in a shared folder: not followed</source>
        <translation>共享目录中属于其他用户的符号链接：不予跟随</translation>
    </message>
    <message>
        <source>an OXL file</source>
        <translation>OXL 文件</translation>
    </message>
    <message>
        <source>a dump</source>
        <translation>转储文件</translation>
    </message>
    <message>
        <source>an ESI file</source>
        <translation>ESI 文件</translation>
    </message>
    <message>
        <source>%1 is %2, not %3</source>
        <translation>%1 是 %2，不是 %3</translation>
    </message>
    <message>
        <source>%1 is not %2</source>
        <translation>%1 不是 %2</translation>
    </message>
    <message>
        <source>the output is the file read as standard input</source>
        <translation>输出文件就是作为标准输入读取的文件</translation>
    </message>
    <message>
        <source>the output is the input file %1</source>
        <translation>输出文件就是输入文件 %1</translation>
    </message>
    <message>
        <source>a symlink loop</source>
        <translation>符号链接循环</translation>
    </message>
    <message>
        <source>a symlink whose target does not exist</source>
        <translation>符号链接的目标不存在</translation>
    </message>
    <message>
        <source>the folder is not writable: cannot replace safely</source>
        <translation>目录不可写：无法安全替换</translation>
    </message>
    <message>
        <source>the file does not have write permission</source>
        <translation>文件没有写权限</translation>
    </message>
    <message>
        <source>the file is too large to append to</source>
        <translation>文件过大，无法追加</translation>
    </message>
    <message>
        <source>not a complete OXL file (%1); nothing appended</source>
        <translation>不是完整的 OXL 文件（%1）；未追加任何内容</translation>
    </message>
    <message>
        <source>the file kept being replaced</source>
        <translation>文件不断被替换</translation>
    </message>
    <message>
        <source>the file path is empty</source>
        <translation>文件路径为空</translation>
    </message>
    <message>
        <source>no device to export</source>
        <translation>没有可导出的设备</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ostrel Xml Parser</source>
        <translation>Ostrel Xml Parser</translation>
    </message>
    <message>
        <source>Filter devices</source>
        <translation>筛选设备</translation>
    </message>
    <message>
        <source>File/Device</source>
        <translation>File/Device</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Product/Revision:</source>
        <translation>Product/Revision:</translation>
    </message>
    <message>
        <source>Device Identity(Hex)</source>
        <translation>Device Identity(Hex)</translation>
    </message>
    <message>
        <source>Vendor Id:</source>
        <translation>Vendor Id:</translation>
    </message>
    <message>
        <source>Product Code:</source>
        <translation>Product Code:</translation>
    </message>
    <message>
        <source>Revison No:</source>
        <translation>Revison No:</translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation>Serial No:</translation>
    </message>
    <message>
        <source>Device Type:</source>
        <translation>Device Type:</translation>
    </message>
    <message>
        <source>DriveAxies</source>
        <translation>DriveAxies</translation>
    </message>
    <message>
        <source>Device Sync</source>
        <translation>Device Sync</translation>
    </message>
    <message>
        <source>Operation Mode:</source>
        <translation>Operation Mode:</translation>
    </message>
    <message>
        <source>Cyclic Mode:</source>
        <translation>Cyclic Mode:</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>SYNC 0:</source>
        <translation>SYNC 0:</translation>
    </message>
    <message>
        <source>SYNC 1:</source>
        <translation>SYNC 1:</translation>
    </message>
    <message>
        <source>SM</source>
        <translation>SM</translation>
    </message>
    <message>
        <source>Fmmu</source>
        <translation>Fmmu</translation>
    </message>
    <message>
        <source>Process Data</source>
        <translation>Process Data</translation>
    </message>
    <message>
        <source>Supported Sdo</source>
        <translation>Supported Sdo</translation>
    </message>
    <message>
        <source>PDO assignment is downloaded</source>
        <translation>PDO assignment is downloaded</translation>
    </message>
    <message>
        <source>PDO Configuration is downloaded</source>
        <translation>PDO Configuration is downloaded</translation>
    </message>
    <message>
        <source>Sync Manager:</source>
        <translation>Sync Manager:</translation>
    </message>
    <message>
        <source>PDO List:</source>
        <translation>PDO List:</translation>
    </message>
    <message>
        <source>PDO Assignment:</source>
        <translation>PDO Assignment:</translation>
    </message>
    <message>
        <source>PDO Content:</source>
        <translation>PDO Content:</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Startup</translation>
    </message>
    <message>
        <source>Startup List:</source>
        <translation>Startup List:</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Module Tree</source>
        <translation>Module Tree</translation>
    </message>
    <message>
        <source>Detected Module index</source>
        <translation>Detected Module index</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Configured Module index</source>
        <translation>Configured Module index</translation>
    </message>
    <message>
        <source>Dowmload SlotCfg</source>
        <translation>Dowmload SlotCfg</translation>
    </message>
    <message>
        <source>I-&gt;P</source>
        <translation>I-&gt;P</translation>
    </message>
    <message>
        <source>ModuleIdent</source>
        <translation>ModuleIdent</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Module PDOList</source>
        <translation>Module PDOList</translation>
    </message>
    <message>
        <source>Module PDOContent</source>
        <translation>Module PDOContent</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>delete</translation>
    </message>
    <message>
        <source>insert</source>
        <translation>insert</translation>
    </message>
    <message>
        <source>CoE</source>
        <translation>CoE</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>BitSize</source>
        <translation>BitSize</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Open xml(打开ESI)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Export oxl(导出oxl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>ImPort oxl(导入oxl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>About(关于)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit(退出)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>1:IOBlock(单IO模块)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2:SingleDriver(单电机)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3:MultiDriver(多电机)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4:耦合器支持上电识别模块，有F050字典，不需要预置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5:特殊设备,手动插入模块，和耦合器本身成整体设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6:耦合器不能识别模块，需要预置手动插入模块，没有F050字典</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read %1:
%2.</source>
        <translation>The file cannot be read %1:
%2.</translation>
    </message>
    <message>
        <source>XML Field format error， 行:%1, 列:%2:
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this xml file not is ethercat xml
</source>
        <translation>this xml file not is ethercat xml
</translation>
    </message>
    <message>
        <source>File open failure again %1:
 Unknown ecoding error.</source>
        <translation>File open failure again %1:
 Unknown ecoding error.</translation>
    </message>
    <message>
        <source>The oxl file was not read to its end %1:
%2
</source>
        <translation>oxl 文件未能读到结尾 %1:
%2
</translation>
    </message>
    <message>
        <source>The file unsupport be read %1:
</source>
        <translation>The file unsupport be read %1:
</translation>
    </message>
    <message>
        <source>文件对话框！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML文件(*xml)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a xml file to open</source>
        <translation>Please select a xml file to open</translation>
    </message>
    <message>
        <source>OXL文件(*oxl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a oxl file to open</source>
        <translation>Please select a oxl file to open</translation>
    </message>
    <message>
        <source>无效文件哦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file does not exist
</source>
        <translation>file does not exist
</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出DC选择范围 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software information(软件信息)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel Xml Parser, copyright Ostrel Motion Control, all rights reserved. %1</source>
        <translation>Ostrel Xml Parser，Ostrel Motion Control 版权所有，保留一切权利。%1</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>Select at least one device export
</source>
        <translation>Select at least one device export
</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 条警告</translation>
    </message>
    <message>
        <source>Passed over in the folder:
%1
</source>
        <translation>文件夹中未载入的文件：
%1
</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 个设备</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 个设备</translation>
    </message>
    <message>
        <source>%1 exported to %2 (%3 bytes)</source>
        <translation>%1 已导出到 %2（%3 字节）</translation>
    </message>
    <message>
        <source>The file does not have write permission %1:
</source>
        <translation>The file does not have write permission %1:
</translation>
    </message>
    <message>
        <source>The file already exists
Yes is cover，No is Additional?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File write failure %1:
 Unknown ecoding error.</source>
        <translation>File write failure %1:
 Unknown ecoding error.</translation>
    </message>
    <message>
        <source>File write failure %1:
%2
</source>
        <translation>文件写入失败 %1:
%2
</translation>
    </message>
    <message>
        <source>oxl files(*.oxl )</source>
        <translation>oxl files(*.oxl )</translation>
    </message>
    <message>
        <source>Shows only the devices whose name, type, product code or revision contains the text (Esc clears it).
Hidden devices keep their check marks: the export takes every ticked device, shown or hidden.</source>
        <translation>只显示名称、类型、产品代码或修订号中含有此文字的设备（按 Esc 清除）。
隐藏的设备保留勾选状态：导出时包含所有勾选的设备，无论是否显示。</translation>
    </message>
    <message>
        <source>操作警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>slot sum overflow</source>
        <translation>slot sum overflow</translation>
    </message>
    <message>
        <source>Please check xml file</source>
        <translation>Please check xml file</translation>
    </message>
    <message>
        <source>当前设备配置成类型1或类型2，此设备类型不存在模块，请检查设备类型配置是否正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备配置成类型4，不需要手动插入模块预配置，如果需要预配置模块信息，请配置成类型6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select valid slot
</source>
        <translation>Select valid slot
</translation>
    </message>
    <message>
        <source>Select valid module
</source>
        <translation>Select valid module
</translation>
    </message>
    <message>
        <source>当前模块不能插入模块到当前槽 %1:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify</source>
        <translation>modify</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>This function is not supported temporarily
</source>
        <translation>This function is not supported temporarily
</translation>
    </message>
    <message>
        <source>Please select a pdo
</source>
        <translation>Please select a pdo
</translation>
    </message>
    <message>
        <source>Please select a  pdo content
</source>
        <translation>Please select a  pdo content
</translation>
    </message>
    <message>
        <source>Please select a pdo content
</source>
        <translation>Please select a pdo content
</translation>
    </message>
    <message>
        <source>Please select no modulepdo
</source>
        <translation>Please select no modulepdo
</translation>
    </message>
    <message>
        <source>Language(语言)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language changes at the next start(下次启动时生效)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a startup
</source>
        <translation>Please select a startup
</translation>
    </message>
</context>
<context>
    <name>PdoEditWin</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>PDO </source>
        <translation>PDO </translation>
    </message>
    <message>
        <source>Index:</source>
        <translation>Index:</translation>
    </message>
    <message>
        <source>SubIndex:</source>
        <translation>SubIndex:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>LinkTo:</source>
        <translation>LinkTo:</translation>
    </message>
    <message>
        <source>Default:</source>
        <translation>Default:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Loading %1</source>
        <translation>正在读取 %1</translation>
    </message>
    <message>
        <source>Loading file %1 of %2:
%3</source>
        <translation>正在读取第 %1 个文件（共 %2 个）：
%3</translation>
    </message>
    <message>
        <source>Loading files %1 to %2 of %3</source>
        <translation>正在读取第 %1 至 %2 个文件（共 %3 个）</translation>
    </message>
    <message>
        <source>Cancelled: the files being read are finished first.</source>
        <translation>已取消：正在读取的文件读完后停止。</translation>
    </message>
    <message>
        <source>%1
Type: %2
Product code: %3
Revision: %4
File: %5</source>
        <translation>%1
类型：%2
产品代码：%3
修订号：%4
文件：%5</translation>
    </message>
    <message>
        <source>Names:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 个设备</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 个设备</translation>
    </message>
    <message>
        <source>Modules from:</source>
        <translation>模块来自：</translation>
    </message>
    <message>
        <source>%1 is referenced by %2: open them again to take its modules</source>
        <translation>%1 被 %2 引用：重新打开引用它的文件即可采用其模块</translation>
    </message>
</context>
<context>
    <name>ShownNames</name>
    <message>
        <source>no LcId</source>
        <translation>无 LcId</translation>
    </message>
    <message>
        <source>LcId %1</source>
        <translation>LcId %1</translation>
    </message>
</context>
<context>
    <name>Smeditwin</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>SM</source>
        <translation>SM</translation>
    </message>
    <message>
        <source>Sm:</source>
        <translation>Sm:</translation>
    </message>
    <message>
        <source>StartAddress:</source>
        <translation>StartAddress:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>MinSize:</source>
        <translation>MinSize:</translation>
    </message>
    <message>
        <source>MaxSize:</source>
        <translation>MaxSize:</translation>
    </message>
    <message>
        <source>DefaultSize:</source>
        <translation>DefaultSize:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Startupeditwin</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Startup</translation>
    </message>
    <message>
        <source>Transition:</source>
        <translation>Transition:</translation>
    </message>
    <message>
        <source>Index:</source>
        <translation>Index:</translation>
    </message>
    <message>
        <source>SubIndex:</source>
        <translation>SubIndex:</translation>
    </message>
    <message>
        <source>Datalen:</source>
        <translation>Datalen:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>bIfCA:</source>
        <translation>bIfCA:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>No space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>没有那个文件或目录</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是目录</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>无法分配内存</translation>
    </message>
</context>
</TS>
