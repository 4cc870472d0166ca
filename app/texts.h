// The user interface's Chinese texts, stored as GBK bytes and shown through gbk_codec.
// Generated from the UTF-8 text in each comment; keep the two in step.
#pragma once

namespace texts {

// title while MPlayer starts: 正在初始化...
inline constexpr const char *kTitleStarting = "\xd5\xfd\xd4\xda\xb3\xf5\xca\xbc\xbb\xaf...";

// title prefix after a pick (no blank after the colon):  当前文件:
inline constexpr const char *kTitleCurrentPicked = " \xb5\xb1\xc7\xb0\xce\xc4\xbc\xfe:";

// title prefix after the child ended (one blank after the colon):  当前文件:
inline constexpr const char *kTitleCurrentEnded = " \xb5\xb1\xc7\xb0\xce\xc4\xbc\xfe: ";

// middle soft key: full screen: 全屏
inline constexpr const char *kFullscreen = "\xc8\xab\xc6\xc1";

// middle soft key while browsing: cancel: 取消
inline constexpr const char *kCancel = "\xc8\xa1\xcf\xfb";

// menu: open file: 打开文件
inline constexpr const char *kOpenFile = "\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe";

// menu: settings: 设置
inline constexpr const char *kSettings = "\xc9\xe8\xd6\xc3";

// menu: help: 帮助
inline constexpr const char *kHelp = "\xb0\xef\xd6\xfa";

// menu: version: 版本
inline constexpr const char *kVersion = "\xb0\xe6\xb1\xbe";

// message box button: close: 关闭
inline constexpr const char *kClose = "\xb9\xd8\xb1\xd5";

// about box; %1 is the build date: <font size=3><b>TansyPlayer
// beta2<br>Mplayer版本:1.0rc2<br>编译日期:%1<br>全屏，设置功能还在开发中...<br></b></font>
inline constexpr const char *kAboutText =
    "<font size=3><b>TansyPlayer "
    "beta2<br>Mplayer\xb0\xe6\xb1\xbe:1.0rc2<br>\xb1\xe0\xd2\xeb\xc8\xd5\xc6\xda:%1<br>"
    "\xc8\xab\xc6\xc1\xa3\xac\xc9\xe8\xd6\xc3\xb9\xa6\xc4\xdc\xbb\xb9\xd4\xda\xbf\xaa\xb7\xa2\xd6"
    "\xd0...<br></b></font>";

// help box: the key list: <font
// size=2><b>===按键说明===<br>方向键上：增加亮度<br>方向键下：减少亮度<br>方向键左：倒退10秒<br>方向键右：前进10秒<br>方向键中：暂停/继续<br>音量上，音量下：调节音量<br>侧面播放键上：增加对比度<br>侧面播放键下：减少对比度<br>侧面播放键中：暂停/继续<br>挂机键：中止播放器<br>左键（港版）：静音<br></b></font>
inline constexpr const char *kHelpText =
    "<font "
    "size=2><b>===\xb0\xb4\xbc\xfc\xcb\xb5\xc3\xf7===<br>"
    "\xb7\xbd\xcf\xf2\xbc\xfc\xc9\xcf\xa3\xba\xd4\xf6\xbc\xd3\xc1\xc1\xb6\xc8<br>"
    "\xb7\xbd\xcf\xf2\xbc\xfc\xcf\xc2\xa3\xba\xbc\xf5\xc9\xd9\xc1\xc1\xb6\xc8<br>"
    "\xb7\xbd\xcf\xf2\xbc\xfc\xd7\xf3\xa3\xba\xb5\xb9\xcd\xcb"
    "10\xc3\xeb<br>\xb7\xbd\xcf\xf2\xbc\xfc\xd3\xd2\xa3\xba\xc7\xb0\xbd\xf8"
    "10\xc3\xeb<br>\xb7\xbd\xcf\xf2\xbc\xfc\xd6\xd0\xa3\xba\xd4\xdd\xcd\xa3/"
    "\xbc\xcc\xd0\xf8<br>"
    "\xd2\xf4\xc1\xbf\xc9\xcf\xa3\xac\xd2\xf4\xc1\xbf\xcf\xc2\xa3\xba\xb5\xf7\xbd\xda\xd2\xf4\xc1"
    "\xbf<br>"
    "\xb2\xe0\xc3\xe6\xb2\xa5\xb7\xc5\xbc\xfc\xc9\xcf\xa3\xba\xd4\xf6\xbc\xd3\xb6\xd4\xb1\xc8\xb6"
    "\xc8<br>"
    "\xb2\xe0\xc3\xe6\xb2\xa5\xb7\xc5\xbc\xfc\xcf\xc2\xa3\xba\xbc\xf5\xc9\xd9\xb6\xd4\xb1\xc8\xb6"
    "\xc8<br>\xb2\xe0\xc3\xe6\xb2\xa5\xb7\xc5\xbc\xfc\xd6\xd0\xa3\xba\xd4\xdd\xcd\xa3/"
    "\xbc\xcc\xd0\xf8<br>\xb9\xd2\xbb\xfa\xbc\xfc\xa3\xba\xd6\xd0\xd6\xb9\xb2\xa5\xb7\xc5\xc6\xf7<"
    "br>\xd7\xf3\xbc\xfc\xa3\xa8\xb8\xdb\xb0\xe6\xa3\xa9\xa3\xba\xbe\xb2\xd2\xf4<br></b></font>";

// message box for a file named on the command line that does not exist; %1 is the path:
// <font size=3><b>文件不存在:<br>%1</b></font>
inline constexpr const char *kFileMissing =
    "<font size=3><b>\xce\xc4\xbc\xfe\xb2\xbb\xb4\xe6\xd4\xda:<br>%1</b></font>";

// file browser note before a folder that cannot be read: 无法读取文件夹:
inline constexpr const char *kFolderUnreadable =
    "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xce\xc4\xbc\xfe\xbc\xd0: ";

} // namespace texts
