#pragma once

#include <QIcon>
#include <QPixmap>

// The state pictures of the status list (imgStatus), drawn on demand:
// 1 generated (green check), 2 being filled (yellow pencil), 3 nothing found
// (grey-blue circle with a dash), 4 wrong data in the file (red cross),
// 5 not written: the run stopped before its files replaced the earlier ones
// (grey circle, hollow). ComInconsistencias is not a state: the picture of a
// generated file that carries the reconciliation's findings (amber warning).
namespace status_pictures {

inline constexpr int Gerado = 1;
inline constexpr int SendoPreenchido = 2;
inline constexpr int NenhumaInformacao = 3;
inline constexpr int DadosIncorretos = 4;
inline constexpr int NaoGravado = 5;
inline constexpr int ComInconsistencias = 101;

// An empty pixmap for any other number.
QPixmap picture(int state, int size = 16);
QIcon icon(int state);

} // namespace status_pictures
