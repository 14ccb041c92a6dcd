#pragma once

#include <QIcon>
#include <QPixmap>

// The state pictures of the status list (imgStatus), drawn on demand:
// 1 generated (green check), 2 being filled (yellow pencil), 3 nothing found
// (grey-blue circle with a dash), 4 wrong data in the file (red cross).
namespace status_pictures {

inline constexpr int Gerado = 1;
inline constexpr int SendoPreenchido = 2;
inline constexpr int NenhumaInformacao = 3;
inline constexpr int DadosIncorretos = 4;

// An empty pixmap for a state outside 1..4.
QPixmap picture(int state, int size = 16);
QIcon icon(int state);

} // namespace status_pictures
