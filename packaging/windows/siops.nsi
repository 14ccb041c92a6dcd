; Installer of the Windows programs, built on Debian with makensis by
; scripts/windows. Defines given on the command line:
;   VERSION  the project version (8.17.1.0)
;   STAGE    the folder with every file to install (programs, Qt, runtime)
;   OUTFILE  the installer to write
;   ICON     the program's icon (.ico), for the installer and uninstaller
;   SIZE_KB  the size of the staged files in KiB (the uninstall entry's)
;   HERE     this file's source folder (for uninstaller_description)
; files.nsh, uninstall.nsh and foreign.nsh, written by scripts/windows beside
; this file's copy, list the staged files: the uninstaller removes only those,
; never the suite's files in the same folder (ZOPA.INI, the databases, other
; modules), and the installer stops before it would replace a file of that
; name that it did not install.

; A 64-bit installer: the programs are 64-bit, and so it also runs where only
; 64-bit Windows programs run (Debian's wine64).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Gerador de Arquivos - SIOPS"
!define MAKER "Os autores do ${PRODUCT}"
!define COPYRIGHT "Copyright (c) 2026 ${MAKER} (licença MIT)"
!define PROGRAM "SIOPS_ZOPA8_2017.EXE"
!define UNINSTALLER "Desinstalar-SIOPS.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SIOPS_ZOPA8_2017"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}"
; The uninstaller is written from the installer's own header: its description
; is put in place of the installer's, which must not be shorter.
!define SETUP_DESCRIPTION "Programa de instalação do ${PRODUCT}"
!define UNINSTALL_DESCRIPTION "Desinstalador do ${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The suite's folder, where ZOPA.INI is: the program reads it beside itself.
InstallDir "C:\ZOPA_8"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1046 "FileDescription" "${SETUP_DESCRIPTION}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "${COPYRIGHT}"
!uninstfinalize 'perl "${HERE}/uninstaller_description" "%1" "${SETUP_DESCRIPTION}" "${UNINSTALL_DESCRIPTION}"' = 0

Var FinishTitle
Var FinishText

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The buttons of the Portuguese pages read "Próximo >", "Instalar" and
; "Concluir": every text names them so.
!define MUI_WELCOMEPAGE_TITLE "Instalação do ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "Este assistente instala o ${PRODUCT} ${VERSION}: o programa de janelas ${PROGRAM}, iniciado pelo Módulo Principal da suíte, e o siops-gerar.exe, a mesma geração pela linha de comando.$\r$\n$\r$\nO cliente do Firebird não faz parte desta instalação: ele vem com a suíte (fbclient.dll, ou o arquivo indicado na chave DLL do ZOPA.INI).$\r$\n$\r$\nClique em Próximo para continuar."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Escolha a pasta da suíte, a que contém o ZOPA.INI: os programas leem a configuração da instalação na pasta em que estão. Um arquivo desta instalação que já exista na pasta sem ter sido instalado por ela não é substituído: a instalação para e diz qual é."
!define MUI_FINISHPAGE_TITLE "$FinishTitle"
!define MUI_FINISHPAGE_TEXT "$FinishText"

!insertmacro MUI_PAGE_WELCOME
; The project's licence, also installed beside the programs.
!define MUI_LICENSEPAGE_BUTTON "&Próximo >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "O ${PRODUCT} é software livre, sob a licença MIT acima. Clique em Próximo para continuar."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENCA-SIOPS.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "O ${PRODUCT} precisa do Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; $R9 := the first file of this installation that is already in $INSTDIR
; without having been installed by it; empty when there is none. The files of
; an earlier installation into the same folder are its own.
Function ForeignFile
  StrCpy $R9 ""
  ReadRegStr $R8 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R8 == $INSTDIR
    Return
  ${EndIf}
  !include "foreign.nsh"
FunctionEnd

!define FOREIGN_TEXT "A pasta $INSTDIR já tem o arquivo $R9, que não foi instalado por este programa (pode ser de outro módulo da suíte). Para não substituí-lo, nada foi instalado.$\r$\n$\r$\nEscolha outra pasta, ou retire esse arquivo da pasta e instale de novo."

Function DirectoryLeave
  Call ForeignFile
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP|MB_OK "${FOREIGN_TEXT}"
    Abort
  ${EndIf}
FunctionEnd

Section "Programas" SecProgramas
  SectionIn RO
  ; A silent installation has no directory page: the same check, here.
  Call ForeignFile
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP|MB_OK "${FOREIGN_TEXT}" /SD IDOK
    DetailPrint "Nada foi instalado: $R9 já existe e não é desta instalação."
    Abort
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include "files.nsh"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; Start menu, for every user: the program as the suite's Main Module starts
  ; it (launch marker and user name; cmd fills in the Windows user's name when
  ; the shortcut is opened), and the uninstaller.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateDirectory "${STARTMENU}"
  CreateShortCut "${STARTMENU}\${PRODUCT}.lnk" "$SYSDIR\cmd.exe" '/c start "" "$INSTDIR\${PROGRAM}" Zs "%USERNAME%"' \
    "$INSTDIR\${PROGRAM}" 0 SW_SHOWMINIMIZED "" "Abre o ${PRODUCT} com o usuário do Windows"
  CreateShortCut "${STARTMENU}\Desinstalar o ${PRODUCT}.lnk" "$INSTDIR\${UNINSTALLER}" "" \
    "$INSTDIR\${UNINSTALLER}" 0 SW_SHOWNORMAL "" "Remove o ${PRODUCT} (os arquivos da suíte ficam)"
  CreateShortCut "${STARTMENU}\Manual do siops-gerar.lnk" "$INSTDIR\siops-gerar-manual.txt"
  CreateShortCut "${STARTMENU}\Manual de uso.lnk" "$INSTDIR\siops-manual-de-uso.txt"
  CreateShortCut "${STARTMENU}\Guia de instalação.lnk" "$INSTDIR\siops-instalacao.txt"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Without ZOPA.INI beside them the programs cannot start: the last page says
  ; so plainly, and what to do.
  ${If} ${FileExists} "$INSTDIR\ZOPA.INI"
    StrCpy $FinishTitle "${PRODUCT} instalado"
    StrCpy $FinishText "O ${PRODUCT} foi instalado em $INSTDIR, ao lado do ZOPA.INI da suíte.$\r$\n$\r$\nO programa de janelas é aberto pelo Módulo Principal da suíte ou pelo menu Iniciar ($\"${PRODUCT}$\"); o siops-gerar.exe serve ao prompt de comando e às tarefas agendadas. O manual de uso, o manual do siops-gerar e o guia de instalação estão na mesma pasta e no menu Iniciar.$\r$\n$\r$\nClique em Concluir para fechar o instalador."
  ${Else}
    StrCpy $FinishTitle "Falta o ZOPA.INI nesta pasta"
    StrCpy $FinishText "Os programas foram instalados em $INSTDIR, mas esta pasta não tem o ZOPA.INI da suíte: sem ele os programas não abrem.$\r$\n$\r$\nO que fazer: copie para $INSTDIR o ZOPA.INI da suíte, ou desinstale e instale de novo na pasta da suíte, a que contém o ZOPA.INI (em geral C:\ZOPA_8).$\r$\n$\r$\nClique em Concluir para fechar o instalador."
    DetailPrint "Atenção: não há ZOPA.INI em $INSTDIR; copie-o da suíte para cá antes de usar os programas."
  ${EndIf}
SectionEnd

Section "Uninstall"
  !include "uninstall.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  SetShellVarContext all
  Delete "${STARTMENU}\${PRODUCT}.lnk"
  Delete "${STARTMENU}\Desinstalar o ${PRODUCT}.lnk"
  Delete "${STARTMENU}\Manual do siops-gerar.lnk"
  Delete "${STARTMENU}\Manual de uso.lnk"
  Delete "${STARTMENU}\Guia de instalação.lnk"
  RMDir "${STARTMENU}"
  ; The folder goes only when nothing of the suite is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
