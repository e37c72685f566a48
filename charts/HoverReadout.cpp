#include "app/Unit1.h"

void TForm1::ChartMouseMove(TChart*, int, int) {}
void TForm1::ChartMouseEnter(TChart*) {}
void TForm1::ChartMouseLeave(TChart*) {}
void TForm1::Timer1Timer() {}
void TForm1::ChartAfterPaint(TChart*, QPainter&) {}
