#include "app/Unit1.h"

void TForm1::ComboBox3Change() {}
void TForm1::ComboBox4Change() {}
void TForm1::CheckBox1Change() {}
void TForm1::CheckBox2Change() {}
void TForm1::CheckBox3Change() {}
void TForm1::CheckBox4Change() {}
