; The Windows installer of Ostrel Xml Parser, built by tools/package-windows:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder-of-the-files -DOUTFILE=setup.exe tools/windows-installer.nsi
; Installs the files of STAGE into Program Files, adds a Start-menu entry, makes the window the program for .oxl
; files and offers it under "Open with" for .xml files (never the default for XML), and registers an uninstaller.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Ostrel Xml Parser"
!define PROGRAM "ostrel-xml-parser.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OstrelXmlParser"
!define OXL_CLASS "OstrelXmlParser.oxl"
!define XML_CLASS "OstrelXmlParser.xml"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  ; .oxl files open with the window.
  WriteRegStr HKLM "Software\Classes\.oxl" "" "${OXL_CLASS}"
  WriteRegStr HKLM "Software\Classes\${OXL_CLASS}" "" "OXL file"
  WriteRegStr HKLM "Software\Classes\${OXL_CLASS}\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "Software\Classes\${OXL_CLASS}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  ; .xml files offer it under "Open with" and keep their own default program.
  WriteRegStr HKLM "Software\Classes\${XML_CLASS}" "" "EtherCAT ESI file"
  WriteRegStr HKLM "Software\Classes\${XML_CLASS}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegStr HKLM "Software\Classes\.xml\OpenWithProgids" "${XML_CLASS}" ""
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}\SupportedTypes" ".oxl" ""
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}\SupportedTypes" ".xml" ""

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Ostrel Motion Control"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ; .oxl goes back to no program only when it still names ours.
  ReadRegStr $0 HKLM "Software\Classes\.oxl" ""
  StrCmp $0 "${OXL_CLASS}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.oxl"
  DeleteRegKey HKLM "Software\Classes\${OXL_CLASS}"
  DeleteRegValue HKLM "Software\Classes\.xml\OpenWithProgids" "${XML_CLASS}"
  DeleteRegKey HKLM "Software\Classes\${XML_CLASS}"
  DeleteRegKey HKLM "Software\Classes\Applications\${PROGRAM}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  RMDir "$INSTDIR"
SectionEnd
