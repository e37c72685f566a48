#include "app/Unit1.h"

void TForm1::MenuItem3Click() {}
void TForm1::MenuItem4Click() {}
void TForm1::MenuItem5Click() {}
void TForm1::MenuItem6Click() {}
void TForm1::MenuItem7Click() {}
void TForm1::ComboBox1Change() {}
void TForm1::ComboBox2Change() {}
void TForm1::RadioGroup1Click() {}
