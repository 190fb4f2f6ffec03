// QV700ST, the launcher.
int main()
{
    return 0;
}
