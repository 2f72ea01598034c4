#pragma once

// The texts that the settings dialog shows and that must stay exactly as they
// are: blanks, full-width characters and line breaks included.

namespace dialog_texts {

inline constexpr const char* ApplicationTitle = "遊べる セーバー  ルメロ ３２";
inline constexpr const char* FormCaption = "Lumero32 Screen Saver for Windows95  Settings";

inline constexpr const char* BmpMissingWarning
    = "BMPファイルが指定されていません。!!\r\n\r\nこのままでは、真っ白なボールとなります。\r\n\r\n"
      "もう一度指定し直しますか？";
inline constexpr const char* PlayModeInformation
    = "遊びモードでご利用の場合、\r\n\r\nスクリーンセーバーを解除するには、\r\n\r\n"
      "キーボードの任意のキーを押下するか、\r\n\r\nマウスをクリックして下さい。";
inline constexpr const char* AltF4Information
    = "この設定でご利用の場合、\r\n\r\nスクリーンセーバーを解除するには、\r\n\r\n"
      "「Ａｌｔキー」 と 「Ｆ４キー」 を同時に押下して下さい。";

inline constexpr const char* BmpFilter = "*.BMP|*.BMP";
inline constexpr const char* BmpTitle = "好きな BMP File を選択";
inline constexpr const char* WavFilter = "*.WAV|*.WAV";
inline constexpr const char* WavTitle = "好きな WAV File を選択";

inline constexpr const char* BmpHint = "拡張子が ＢＭＰのファイルを選択して下さい";
inline constexpr const char* WavHint = "拡張子が Ｗａｖのファイルを選択して下さい";

inline constexpr const char* Credits = "Lumero32 - a playable spotlight screen saver";

} // namespace dialog_texts
